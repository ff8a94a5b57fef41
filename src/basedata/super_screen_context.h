#pragma once

#include "platform/core/dialogs.h"
#include "platform/db/connections.h"
#include "shell/change_log.h"
#include "shell/run_state.h"

namespace tovrel::basedata {

// The basic-data screen's caption, the title of what it says on its own behalf.
inline const QString kBasicDataCaption = QStringLiteral("기초자료");

// What the basic-data screen and its editors work with: the run-wide values, the run's
// connections (all their statements go to the QC database, handle nhnd) and the dialogs
// every message and question goes through.
struct SuperScreenContext {
    RunState& state;
    db::Connections& connections;
    Dialogs& dialogs;

    db::Connection qc() const { return connections.connection(state.nhnd); }
    // A write on the QC database together with its change-log entries (shell/change_log.h).
    [[nodiscard]] std::optional<db::DbError> logged(const std::function<ChangeOutcome()>& change) const {
        return runLoggedChange(qc(), state.changeAuthor, change);
    }
};

// The change log's key of one of the plant's rows: the corporation and plant, then `more`.
inline QString plantRowKey(const RunState& state, const LoggedValues& more = {}) {
    return rowKey(LoggedValues{{QStringLiteral("법인코드"), state.V_법인코드},
                               {QStringLiteral("공장코드"), state.V_공장코드}} +
                  more);
}

// A failed write of the screen: the seven-line error text under "Error def.".
inline void showWriteFailure(Dialogs& dialogs, const db::DbError& error) {
    dialogs.message(error.sevenLineText(), QStringLiteral("Error def."));
}

} // namespace tovrel::basedata
