/*
 * Keeps the values behind the frame controls. The unit and the work date live in the shared run
 * state, while the print mode and mix number are held here as copies of what the database has.
 * Both writes run as logged changes, and the copy is updated only when the write succeeded, so it
 * never runs ahead of a failed one.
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
    // Any value other than 2 becomes 1, and this must precede readPrintMode, which picks the etc
    // row by v_bp.
    if (m_ctx.state.v_bp != 2) m_ctx.state.v_bp = 1;
    readPrintMode();
    const std::optional<PpSettings> settings = readPpSettings(m_ctx.qc(), m_ctx.state, 1);
    // Without a settings row the mix number is 0.
    m_mixNumber = settings ? settings->mixNumber() : 0;
    m_ctx.state.ddate = today;
}

void SuperScreenFrame::readPrintMode() {
    const std::optional<EtcRow> etc = readEtc(m_ctx.qc(), m_ctx.state, m_ctx.state.v_bp);
    m_prt = etc ? etc->prt : 0;
}

void SuperScreenFrame::chooseUnit(int unit) {
    m_ctx.state.v_bp = unit == 2 ? 2 : 1;
    readPrintMode();
}

QString SuperScreenFrame::synthesizedPrintQuestion(int unit) {
    return QStringLiteral("%1를 \"인쇄(임의)\"로 바꾸시겠습니까?\n\n"
                          "인쇄(임의)에서는 배치 전표에 실제로 계량한 값이 아니라, 시방배합에서 "
                          "허용오차 안으로 만든 재료량이 인쇄됩니다.\n"
                          "실제로 계량한 기록은 지금처럼 모두 저장됩니다.")
        .arg(unitEntry(unit));
}

bool SuperScreenFrame::setPrintMode(bool synthesized) {
    const int prt = synthesized ? 1 : 0;
    // Choosing the mode already in force succeeds with no question, write or log entry.
    if (prt == m_prt) return true;
    // Only the switch to synthesized printing asks; going back to the actual amounts is written
    // straight away.
    if (synthesized &&
        !m_ctx.dialogs.ask(synthesizedPrintQuestion(unit()), kBasicDataCaption, Icon::Question))
        return false;
    const int chosenUnit = unit();
    const std::optional<db::DbError> failure = m_ctx.logged([&] {
        // The old row has to be read before the update, or the log would get the new prt as the
        // old one. Without an old row the write is still tried, but no value changes are logged.
        const std::optional<EtcRow> before = readEtc(m_ctx.qc(), m_ctx.state, chosenUnit);
        return ChangeOutcome{
            tovrel::setPrintMode(m_ctx.qc(), m_ctx.state, chosenUnit, prt),
            before ? changedValues(plantTableName(PlantTable::Etc, chosenUnit), plantRowKey(m_ctx.state),
                                   {{QStringLiteral("prt"), before->prt}}, {{QStringLiteral("prt"), prt}})
                   : std::vector<ValueChange>{}};
    });
    if (failure) {
        showWriteFailure(m_ctx.dialogs, *failure);
        return false;
    }
    m_prt = prt;
    return true;
}

void SuperScreenFrame::chooseMixNumber(int mixNumber) {
    // Works like setPrintMode but asks nothing and does not skip an unchanged number. Going from 2
    // to 3 hands the log sx "2" as the old value and "3" as the new one, the number being turned
    // into text.
    const std::optional<db::DbError> failure = m_ctx.logged([&] {
        const std::optional<PpSettings> before = readPpSettings(m_ctx.qc(), m_ctx.state, 1);
        return ChangeOutcome{
            setCurrentMixNumber(m_ctx.qc(), m_ctx.state, 1, mixNumber),
            before
                ? changedValues(plantTableName(PlantTable::Pp, 1),
                                plantRowKey(m_ctx.state, {{QStringLiteral("row"), QStringLiteral("first")}}),
                                {{QStringLiteral("sx"), before->sx}},
                                {{QStringLiteral("sx"), QString::number(mixNumber)}})
                : std::vector<ValueChange>{}};
    });
    if (failure) {
        showWriteFailure(m_ctx.dialogs, *failure);
        return;
    }
    m_mixNumber = mixNumber;
}

void SuperScreenFrame::close() {
    // The main window pointer may be null, and a window without a refresh timer is left alone.
    if (m_ctx.state.tovrel && m_ctx.state.tovrel->hasRefreshTimer()) m_ctx.state.tovrel->startRefreshTimer();
}

} // namespace tovrel::basedata
