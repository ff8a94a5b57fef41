#include "basedata/mix_design_editor.h"

#include "shell/plant_tables.h"

#include <algorithm>

namespace tovrel::basedata {
namespace {

const QString kQuestionTitle = QStringLiteral("종료 확인");

struct ColumnDefinition {
    const char* caption;
    double MixDesign::*member; // null for the code
    EntryFormat format;
    bool asStored; // shown as the number is, not with the format's decimals
};

// Caption, design member and format of each grid column and entry box, in display order.
const std::array<ColumnDefinition, MixDesignEditor::ColumnCount>& columns() {
    static const std::array<ColumnDefinition, MixDesignEditor::ColumnCount> definitions{{
        {"코드", nullptr, {4, 0}, false},
        {"골재", &MixDesign::gmax, {2, 0}, false},
        {"강도", &MixDesign::hcgd, {3, 0}, false},
        {"슬럼프", &MixDesign::slmp, {2, 0}, false},
        {"G1", &MixDesign::g25, {4, 0}, false},
        {"G2", &MixDesign::g40, {4, 0}, false},
        {"S1", &MixDesign::sand, {4, 0}, false},
        {"S2", &MixDesign::sand2, {4, 0}, false},
        {"C1", &MixDesign::cement, {4, 0}, false},
        {"C2", &MixDesign::cement2, {4, 0}, false},
        {"C3", &MixDesign::cement3, {4, 0}, true},
        {"C4", &MixDesign::cement4, {4, 0}, false},
        {"W1", &MixDesign::water, {3, 1}, false},
        {"W2", &MixDesign::water2, {3, 1}, false},
        {"A1", &MixDesign::adm, {3, 1}, false},
        {"A2", &MixDesign::adm1, {2, 2}, false},
        {"A3", &MixDesign::adm2, {2, 2}, false},
        {"A4", &MixDesign::adm3, {2, 2}, false},
        {"A5", &MixDesign::adm4, {2, 2}, false},
        {"A6", &MixDesign::adm5, {2, 2}, false},
        {"A7", &MixDesign::adm6, {2, 2}, false},
        {"P P", &MixDesign::g13, {4, 0}, true},
        {"회수수비", &MixDesign::gol1, {3, 1}, false},
    }};
    return definitions;
}

const ColumnDefinition& columnAt(int column) { return columns()[static_cast<std::size_t>(column)]; }

} // namespace

MixDesignEditor::MixDesignEditor(SuperScreenContext context) : m_ctx(context) {}

QString MixDesignEditor::caption(int column) { return QString::fromUtf8(columnAt(column).caption); }

EntryFormat MixDesignEditor::format(int column) { return columnAt(column).format; }

QString MixDesignEditor::displayText(const MixDesign& design, int column) {
    const ColumnDefinition& c = columnAt(column);
    if (!c.member) return QString::number(design.code);
    const double value = design.*c.member;
    return c.asStored ? QString::number(value) : c.format.display(value);
}

void MixDesignEditor::reload() {
    if (const std::optional<PpSettings> settings = readPpSettings(m_ctx.qc(), m_ctx.state, 1))
        m_ctx.state.i_msx = settings->mixNumber();
    m_rows = readMixSet(m_ctx.qc(), m_ctx.state, m_ctx.state.i_msx);
    if (m_current && *m_current >= static_cast<int>(m_rows.size())) m_current.reset();
}

void MixDesignEditor::selectRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    m_current = row;
    for (int column = 0; column < ColumnCount; ++column) m_entries[static_cast<std::size_t>(column)] = displayText(m_rows[static_cast<std::size_t>(row)], column);
}

std::optional<int> MixDesignEditor::readCode() {
    const QString typed = entry(Code).trimmed();
    const std::optional<double> code = typed.isEmpty() ? std::nullopt : format(Code).read(typed);
    if (!code) {
        m_ctx.dialogs.message(QStringLiteral("코드: 네 자리 이하의 정수를 입력하십시오."), kEntryRefusalTitle,
                              Icon::Exclamation);
        return std::nullopt;
    }
    return static_cast<int>(*code);
}

std::optional<MixDesign> MixDesignEditor::readDesign() {
    const std::optional<int> code = readCode();
    if (!code) return std::nullopt;
    MixDesign design;
    design.code = *code;
    for (int column = Gmax; column < ColumnCount; ++column) {
        const std::optional<double> value = format(column).read(entry(column));
        if (!value) {
            m_ctx.dialogs.message(formatRefusal(caption(column), format(column)), kEntryRefusalTitle,
                                  Icon::Exclamation);
            return std::nullopt;
        }
        design.*columnAt(column).member = *value;
    }
    return design;
}

int MixDesignEditor::unitMixNumber(int unit) {
    if (const std::optional<PpSettings> settings = readPpSettings(m_ctx.qc(), m_ctx.state, unit))
        m_ctx.state.i_msx = settings->mixNumber();
    return m_ctx.state.i_msx;
}

void MixDesignEditor::reloadAt(int code) {
    reload();
    const auto found = std::ranges::find(m_rows, code, &MixDesign::code);
    if (found == m_rows.end()) {
        m_current.reset();
        return;
    }
    m_current = static_cast<int>(found - m_rows.begin());
}

// "1번배합:   12": the mix number, then the code right-aligned in five characters.
QString MixDesignEditor::questionHead(int code) const {
    return QString::number(m_ctx.state.i_msx) + QStringLiteral("번배합:") + QString::number(code).rightJustified(5);
}

void MixDesignEditor::add() {
    const std::optional<MixDesign> design = readDesign();
    if (!design) return;
    const int mixNumber = unitMixNumber(m_ctx.state.v_bp);
    // The duplicate test looks at the rows shown, which are unit 1's mix set.
    if (containsCode(m_rows, design->code)) {
        m_ctx.dialogs.message(QStringLiteral("동일 코드번호로 추가는 안됩니다!"));
    } else {
        if (!m_ctx.dialogs.ask(QStringLiteral(" 시방배합 재료량을 추가하시겠습니까?"), kQuestionTitle, Icon::Question))
            return;
        const bool failed = addMixDesign(m_ctx.qc(), m_ctx.state, mixNumber, *design).has_value();
        m_ctx.dialogs.message(failed ? QStringLiteral("입력 실패!") : QStringLiteral("입력 성공!"));
    }
    reloadAt(design->code);
}

void MixDesignEditor::change() {
    const std::optional<MixDesign> design = readDesign();
    if (!design) return;
    const int mixNumber = unitMixNumber(1);
    if (containsCode(m_rows, design->code) &&
        !m_ctx.dialogs.ask(questionHead(design->code) + QStringLiteral(" 재료량을 수정하시겠습니까?"), kQuestionTitle,
                           Icon::Question))
        return;
    const bool failed = changeMixDesign(m_ctx.qc(), m_ctx.state, mixNumber, *design).has_value();
    m_ctx.dialogs.message(failed ? QStringLiteral("수정 실패!") : QStringLiteral("수정 성공!"));
    reloadAt(design->code);
}

void MixDesignEditor::remove() {
    const std::optional<int> code = readCode();
    if (!code) return;
    const int mixNumber = unitMixNumber(m_ctx.state.v_bp);
    if (!containsCode(m_rows, *code)) return;
    if (!m_ctx.dialogs.ask(questionHead(*code) + QStringLiteral(" 재료량을 삭제하시겠습니까?"), kQuestionTitle,
                           Icon::Question))
        return;
    if (const std::optional<db::DbError> failure = deleteMixDesign(m_ctx.qc(), m_ctx.state, mixNumber, *code))
        showWriteFailure(m_ctx.dialogs, *failure);
    reloadAt(*code);
}

} // namespace tovrel::basedata
