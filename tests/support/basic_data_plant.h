#pragma once

#include "basedata/super_screen_context.h"
#include "platform/core/clock.h"
#include "shell/run_state.h"
#include "support/scripted_dialogs.h"
#include "support/test_databases.h"

#include <QStringList>

namespace tovrel::test {

// A QC database of one back end with the schema and the basic-data rows of a new plant
// (per unit one rand row, one etc row and two pp rows, "0000" with mix number 1 and
// "2400"), the run-wide values on it (unit 1) and scripted dialogs: what the basic-data
// screen and its editors work on.
class BasicDataPlant {
public:
    explicit BasicDataPlant(TestDatabase& database);

    // The change log's time and author of every save.
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0))};
    RunState state;
    ScriptedDialogs dialogs;

    basedata::SuperScreenContext context() { return {state, m_database.connections(), dialogs}; }
    db::Connection qc() const { return m_database.connection(); }

    // sx of the unit's first pp row.
    void setMixNumber(int unit, int mixNumber);
    // Replaces the unit's pp rows by one band row per start time, in that order.
    void setBands(int unit, const QStringList& times);
    // The change log's entries, oldest first.
    std::vector<ChangeLogEntry> log() const;
    // Runs a statement that must work; throws DbException otherwise.
    void run(const QString& sql, const QVariantList& values = {}) const;

private:
    TestDatabase& m_database;
};

} // namespace tovrel::test
