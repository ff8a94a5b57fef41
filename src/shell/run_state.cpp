/*
 * Derives the start-day values: 5 March 2024 gives "240305" and "PDATA\DS240305.DBF".
 */
#include "shell/run_state.h"

namespace tovrel {

void RunState::setStartDay(const QDate& today) {
    w_date = today;
    v_date = today;
    ddate = today;
    lcymd = today.toString(QStringLiteral("yyyyMMdd")).right(6);
    lcdsfname = QStringLiteral("PDATA\\DS") + lcymd + QStringLiteral(".DBF");
}

} // namespace tovrel
