#pragma once

#include "platform/db/connections.h"
#include "platform/db/row_reader.h"
#include "qc/save_selection.h"
#include "shell/change_log.h"

#include <memory>

namespace tovrel::qc {

// What a save changes on the batch records, for the change log: the entered values of the
// truck's last batch as the records hold them before the update, against the values the
// update writes. Read inside the save's transaction of that truck, so the entries and the
// update stand or fall together. The select is prepared once for the whole save and its
// values read by position.
// The select of those values: the seven entered columns of the truck's last batch, weighed
// record first, by date, time and unit (the update's condition).
QString savedValuesSelectSql(db::Dialect dialect);

class SavedValueChanges {
public:
    explicit SavedValueChanges(const db::Connection& qc);
    // The values of `update` that differ from the weighed record's (the set record takes
    // the same values); none when no record matches, since then nothing changes.
    ChangeOutcome before(const BatchUpdate& update);

private:
    db::Connection m_qc;
    std::unique_ptr<db::RowReader> m_select; // made by the first truck, run again for the others
};

} // namespace tovrel::qc
