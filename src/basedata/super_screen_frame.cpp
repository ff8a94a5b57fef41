/*
 * Holds the values behind the frame controls and writes changes of print mode and mix number to
 * the plant tables. Unit and work date live in the shared RunState, while print mode and mix
 * number are kept here as last read or chosen.
 */
#include "basedata/super_screen_frame.h"

#include "shell/main_screen.h"
#include "shell/plant_tables.h"

namespace tovrel::basedata {

SuperScreenFrame::SuperScreenFrame(SuperScreenContext context) : m_ctx(context) {}

QString SuperScreenFrame::unitEntry(int unit) {
    return QString::number(unit) + QStringLiteral("호기");
}

QString SuperScreenFrame::printModeCaption(bool synthesized) {
    return synthesized ? QStringLiteral("인쇄(임의)") : QStringLiteral("인쇄(실제)");
}

void SuperScreenFrame::open(const QDate& today) {
    // Must precede readPrintMode, which reads the row of this unit.
    if (m_ctx.state.v_bp != 2) m_ctx.state.v_bp = 1;
    readPrintMode();
    const std::optional<PpSettings> settings = readPpSettings(m_ctx.qc(), m_ctx.state, 1);
    // Without a settings row the number falls back to 0.
    m_mixNumber = settings ? settings->mixNumber() : 0;
    m_ctx.state.ddate = today;
}

void SuperScreenFrame::readPrintMode() {
    const std::optional<EtcRow> etc = readEtc(m_ctx.qc(), m_ctx.state, m_ctx.state.v_bp);
    m_prt = etc ? etc->prt : 0;
}

void SuperScreenFrame::chooseUnit(int unit) {
    m_ctx.state.v_bp = unit == 2 ? 2 : 1;
    // The print mode belongs to the unit, so the previous unit's value must be replaced.
    readPrintMode();
}

void SuperScreenFrame::setPrintMode(bool synthesized) {
    m_prt = synthesized ? 1 : 0;
    if (const std::optional<db::DbError> failure =
            tovrel::setPrintMode(m_ctx.qc(), m_ctx.state, unit(), m_prt))
        showWriteFailure(m_ctx.dialogs, *failure);
}

void SuperScreenFrame::chooseMixNumber(int mixNumber) {
    m_mixNumber = mixNumber;
    // The fixed 1 is the unit: the mix number goes to unit 1 even while unit 2 is shown.
    if (const std::optional<db::DbError> failure = setCurrentMixNumber(m_ctx.qc(), m_ctx.state, 1, mixNumber))
        showWriteFailure(m_ctx.dialogs, *failure);
}

void SuperScreenFrame::close() {
    if (m_ctx.state.tovrel && m_ctx.state.tovrel->hasRefreshTimer()) m_ctx.state.tovrel->startRefreshTimer();
}

} // namespace tovrel::basedata
