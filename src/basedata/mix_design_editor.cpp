/*
 * Lets an operator add, change and delete the mix designs of a plant through a row of text
 * entries. A single column table supplies the caption, design member, formats and bounds of each
 * column, for display and for checking alike. selectRow copies a design into the entries; each
 * action reads them back, writes inside m_ctx.logged together with the old and new values, and
 * reloads the rows. The mix number in the shared state, i_msx, is overwritten by reload and
 * unitMixNumber, so the order of those calls matters.
 */
#include "basedata/mix_design_editor.h"

#include "shell/plant_tables.h"
#include "shell/value_bounds.h"

#include <algorithm>

namespace tovrel::basedata {
namespace {

const QString kQuestionTitle = QStringLiteral("종료 확인");

// Ties a grid column to its field through a pointer to member, so loops can read and write a
// design by column number. Display and entry formats may differ: C1 is shown without decimals but
// its box takes two.
struct ColumnDefinition {
    const char* caption;
    double MixDesign::*member; // null for the code
    // The grid's format; nothing for the columns shown as the number is stored.
    std::optional<EntryFormat> display;
    // What the column holds, and so what a box takes: aggregates and sands whole
    // kilograms, cements and P P with up to two decimals, waters one, admixtures two.
    EntryFormat entry;
    // The values a plant's design can have in the column.
    Bound bound;
};

// Caption, design member and formats of each grid column and entry box, in display order.
const std::array<ColumnDefinition, MixDesignEditor::ColumnCount>& columns() {
    // The order must match the editor's column enum, because the column number is the index. A
    // missing row would still compile and leave its caption null.
    static const std::array<ColumnDefinition, MixDesignEditor::ColumnCount> definitions{{
        {"코드", nullptr, EntryFormat{4, 0}, {4, 0}, Bound::MixCode},
        {"골재", &MixDesign::gmax, EntryFormat{2, 0}, {2, 0}, Bound::AggregateSize},
        {"강도", &MixDesign::hcgd, EntryFormat{3, 0}, {3, 0}, Bound::Strength},
        {"슬럼프", &MixDesign::slmp, EntryFormat{2, 0}, {2, 0}, Bound::Slump},
        {"G1", &MixDesign::g25, EntryFormat{4, 0}, {4, 0}, Bound::AggregateAmount},
        {"G2", &MixDesign::g40, EntryFormat{4, 0}, {4, 0}, Bound::AggregateAmount},
        {"S1", &MixDesign::sand, EntryFormat{4, 0}, {4, 0}, Bound::AggregateAmount},
        {"S2", &MixDesign::sand2, EntryFormat{4, 0}, {4, 0}, Bound::AggregateAmount},
        {"C1", &MixDesign::cement, EntryFormat{4, 0}, {4, 2}, Bound::CementAmount},
        {"C2", &MixDesign::cement2, EntryFormat{4, 0}, {4, 2}, Bound::CementAmount},
        {"C3", &MixDesign::cement3, std::nullopt, {4, 2}, Bound::CementAmount},
        {"C4", &MixDesign::cement4, EntryFormat{4, 0}, {4, 2}, Bound::CementAmount},
        {"W1", &MixDesign::water, EntryFormat{3, 1}, {3, 1}, Bound::WaterAmount},
        {"W2", &MixDesign::water2, EntryFormat{3, 1}, {3, 1}, Bound::WaterAmount},
        {"A1", &MixDesign::adm, EntryFormat{3, 1}, {3, 2}, Bound::AdmixtureAmount},
        {"A2", &MixDesign::adm1, EntryFormat{2, 2}, {2, 2}, Bound::AdmixtureAmount},
        {"A3", &MixDesign::adm2, EntryFormat{2, 2}, {2, 2}, Bound::AdmixtureAmount},
        {"A4", &MixDesign::adm3, EntryFormat{2, 2}, {2, 2}, Bound::AdmixtureAmount},
        {"A5", &MixDesign::adm4, EntryFormat{2, 2}, {2, 2}, Bound::AdmixtureAmount},
        {"A6", &MixDesign::adm5, EntryFormat{2, 2}, {2, 2}, Bound::AdmixtureAmount},
        {"A7", &MixDesign::adm6, EntryFormat{2, 2}, {2, 2}, Bound::AdmixtureAmount},
        {"P P", &MixDesign::g13, std::nullopt, {4, 2}, Bound::AggregateAmount},
        {"회수수비", &MixDesign::gol1, EntryFormat{3, 1}, {3, 1}, Bound::ReclaimedWater},
    }};
    return definitions;
}

const ColumnDefinition& columnAt(int column) {
    // No range check: the column must lie between 0 and ColumnCount - 1, and a negative one would
    // turn into a huge index.
    return columns()[static_cast<std::size_t>(column)];
}

const QString kTable = QStringLiteral("mdesign");

} // namespace

MixDesignEditor::MixDesignEditor(SuperScreenContext context) : m_ctx(context) {}

QString MixDesignEditor::caption(int column) {
    // The captions are narrow literals with Korean text and are read as UTF-8.
    return QString::fromUtf8(columnAt(column).caption);
}

EntryFormat MixDesignEditor::entryFormat(int column) {
    return columnAt(column).entry;
}

QString MixDesignEditor::displayText(const MixDesign& design, int column) {
    const ColumnDefinition& c = columnAt(column);
    // The code is the one column without a member pointer, so it has to be handled before the
    // pointer is used.
    if (!c.member) return QString::number(design.code);
    const double value = design.*c.member;
    // C3 and P P have no display format and show the number as stored.
    return c.display ? c.display->display(value) : storedText(value);
}

// Gives the box the stored number, not the grid's formatted text; otherwise the decimals that the
// grid leaves out for C1 would be lost on copying a row.
QString MixDesignEditor::storedBoxText(const MixDesign& design, int column) {
    const ColumnDefinition& c = columnAt(column);
    return c.member ? storedText(design.*c.member) : QString::number(design.code);
}

// Shows the mix set that unit 1's settings name. When the settings cannot be had, the mix number
// already in the state is used.
void MixDesignEditor::reload() {
    if (const std::optional<PpSettings> settings = readPpSettings(m_ctx.qc(), m_ctx.state, 1))
        m_ctx.state.i_msx = settings->mixNumber();
    m_rows = readMixSet(m_ctx.qc(), m_ctx.state, m_ctx.state.i_msx);
    // The selection is a row index, not a code: index 5 survives a reload that gives six rows and
    // is dropped when only five come back. The copied design and the entries are left as they are.
    if (m_current && *m_current >= static_cast<int>(m_rows.size())) m_current.reset();
}

void MixDesignEditor::selectRow(int row) {
    // A row outside the list is ignored and the former selection and entries stay.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    m_current = row;
    // A copy by value, so it outlives the next reload of m_rows. readDesign uses it as the stored
    // counterpart of the entries.
    m_copied = m_rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < ColumnCount; ++column)
        m_entries[static_cast<std::size_t>(column)] = storedBoxText(*m_copied, column);
}

// Returns the typed code, or nothing once a message has told the user why. The text is checked
// against the format first and against the column's bound second.
std::optional<int> MixDesignEditor::readCode() {
    const QString typed = entry(Code).trimmed();
    // A blank entry counts as no code and does not reach the format's reader.
    const std::optional<double> code = typed.isEmpty() ? std::nullopt : entryFormat(Code).read(typed);
    if (!code) {
        m_ctx.dialogs.message(QStringLiteral("코드: 네 자리 이하의 정수를 입력하십시오."), kEntryRefusalTitle,
                              Icon::Exclamation);
        return std::nullopt;
    }
    if (const std::optional<QString> refusal = outOfBounds(caption(Code), columnAt(Code).bound, *code)) {
        m_ctx.dialogs.message(*refusal, kBasicDataCaption, Icon::Exclamation);
        return std::nullopt;
    }
    // The code's format has no decimals, so the cast loses nothing.
    return static_cast<int>(*code);
}

// Builds a design from all entries and stops at the first one refused, so at most one message
// appears. The callers write nothing when it returns empty.
std::optional<MixDesign> MixDesignEditor::readDesign() {
    const std::optional<int> code = readCode();
    if (!code) return std::nullopt;
    MixDesign design;
    design.code = *code;
    // Starts after the code, whose null member pointer must not be dereferenced in this loop.
    for (int column = Gmax; column < ColumnCount; ++column) {
        double MixDesign::*member = columnAt(column).member;
        // The value of the last selected row goes to readBox beside the typed text; before any row
        // is selected there is none.
        const std::optional<double> stored =
            m_copied ? std::optional<double>(*m_copied.*member) : std::nullopt;
        const std::optional<double> value = readBox(entry(column), stored, entryFormat(column));
        if (!value) {
            m_ctx.dialogs.message(formatRefusal(caption(column), entryFormat(column)), kEntryRefusalTitle,
                                  Icon::Exclamation);
            return std::nullopt;
        }
        // Tests whatever readBox returned, so a value copied from a stored row must lie within the
        // bound too.
        if (const std::optional<QString> refusal =
                outOfBounds(caption(column), columnAt(column).bound, *value)) {
            m_ctx.dialogs.message(*refusal, kBasicDataCaption, Icon::Exclamation);
            return std::nullopt;
        }
        design.*member = *value;
    }
    return design;
}

// Besides returning the unit's mix number this stores it in i_msx, which questionHead prints. It
// therefore has to run before the question is put together. A unit without settings gets the
// number already in the state.
int MixDesignEditor::unitMixNumber(int unit) {
    if (const std::optional<PpSettings> settings = readPpSettings(m_ctx.qc(), m_ctx.state, unit))
        m_ctx.state.i_msx = settings->mixNumber();
    return m_ctx.state.i_msx;
}

// Selects by code, since an added or deleted design shifts the row numbers. The reload also sets
// i_msx back to unit 1's mix number.
void MixDesignEditor::reloadAt(int code) {
    reload();
    const auto found = std::ranges::find(m_rows, code, &MixDesign::code);
    // The usual case after a delete: the code is gone, so no row stays selected.
    if (found == m_rows.end()) {
        m_current.reset();
        return;
    }
    m_current = static_cast<int>(found - m_rows.begin());
}

// Mix number and code together identify a design in the log, as one code can occur in several mix
// sets.
QString MixDesignEditor::designKey(int mixNumber, int code) const {
    return plantRowKey(m_ctx.state,
                       {{QStringLiteral("msx"), storedMixNumber(mixNumber)}, {QStringLiteral("code"), code}});
}

// The design as stored before a change, read inside the change's transaction.
std::optional<MixDesign> MixDesignEditor::storedDesign(int mixNumber, int code) const {
    const std::vector<MixDesign> set = readMixSet(m_ctx.qc(), m_ctx.state, mixNumber);
    const auto found = std::ranges::find(set, code, &MixDesign::code);
    // No such design in the set; the callers then log no values.
    if (found == set.end()) return std::nullopt;
    return *found;
}

// "1번배합:   12": the mix number, then the code right-aligned in five characters.
QString MixDesignEditor::questionHead(int code) const {
    return QString::number(m_ctx.state.i_msx) + QStringLiteral("번배합:") +
           QString::number(code).rightJustified(5);
}

void MixDesignEditor::add() {
    // All entries are checked before the user is asked anything or the database is written.
    const std::optional<MixDesign> design = readDesign();
    if (!design) return;
    const int mixNumber = unitMixNumber(m_ctx.state.v_bp);
    // The duplicate test looks at the rows shown, which are unit 1's mix set.
    if (containsCode(m_rows, design->code)) {
        m_ctx.dialogs.message(QStringLiteral("동일 코드번호로 추가는 안됩니다!"));
    } else {
        if (!m_ctx.dialogs.ask(QStringLiteral(" 시방배합 재료량을 추가하시겠습니까?"), kQuestionTitle,
                               Icon::Question))
            return;
        // logged() returns an error only on failure, so a value here means the design was not
        // added.
        const bool failed =
            m_ctx
                .logged([&] {
                    // A new design has no earlier values, so the empty list stands for them. The
                    // braces evaluate from left to right: the insert runs first, then the change
                    // list is made.
                    return ChangeOutcome{addMixDesign(m_ctx.qc(), m_ctx.state, mixNumber, *design),
                                         changedValues(kTable, designKey(mixNumber, design->code), {},
                                                       editedDesignValues(*design))};
                })
                .has_value();
        m_ctx.dialogs.message(failed ? QStringLiteral("입력 실패!") : QStringLiteral("입력 성공!"));
    }
    // Also reached after a refused duplicate, where it selects the row that already has the code.
    // Answering no returns earlier and keeps the selection.
    reloadAt(design->code);
}

void MixDesignEditor::change() {
    const std::optional<MixDesign> design = readDesign();
    if (!design) return;
    const int mixNumber = unitMixNumber(1);
    if (containsCode(m_rows, design->code) &&
        !m_ctx.dialogs.ask(questionHead(design->code) + QStringLiteral(" 재료량을 수정하시겠습니까?"),
                           kQuestionTitle, Icon::Question))
        return;
    const bool failed =
        m_ctx
            .logged([&] {
                // Must be read before changeMixDesign runs, or the log would compare the new
                // values with themselves.
                const std::optional<MixDesign> before = storedDesign(mixNumber, design->code);
                // Without a stored row there is nothing to compare: the change is still tried,
                // with an empty list of values.
                if (!before)
                    return ChangeOutcome{changeMixDesign(m_ctx.qc(), m_ctx.state, mixNumber, *design), {}};
                return ChangeOutcome{changeMixDesign(m_ctx.qc(), m_ctx.state, mixNumber, *design),
                                     changedValues(kTable, designKey(mixNumber, design->code),
                                                   editedDesignValues(*before), editedDesignValues(*design))};
            })
            .has_value();
    m_ctx.dialogs.message(failed ? QStringLiteral("수정 실패!") : QStringLiteral("수정 성공!"));
    reloadAt(design->code);
}

void MixDesignEditor::remove() {
    // Only the code is read, so a wrong amount in another box does not stop a delete.
    const std::optional<int> code = readCode();
    if (!code) return;
    const int mixNumber = unitMixNumber(m_ctx.state.v_bp);
    // A code that is not among the rows shown ends the action without a message.
    if (!containsCode(m_rows, *code)) return;
    if (!m_ctx.dialogs.ask(questionHead(*code) + QStringLiteral(" 재료량을 삭제하시겠습니까?"),
                           kQuestionTitle, Icon::Question))
        return;
    const std::optional<db::DbError> failure = m_ctx.logged([&] {
        // Read while the row still exists, because the log needs the values that the delete
        // removes.
        const std::optional<MixDesign> before = storedDesign(mixNumber, *code);
        // Pairs each column of the old design with a null value, so that the log shows every value
        // going from what it was to nothing.
        LoggedValues gone;
        if (before)
            for (const auto& [column, value] : editedDesignValues(*before))
                gone.append({column, QVariant()});
        return ChangeOutcome{
            deleteMixDesign(m_ctx.qc(), m_ctx.state, mixNumber, *code),
            before ? changedValues(kTable, designKey(mixNumber, *code), editedDesignValues(*before), gone)
                   : std::vector<ValueChange>{}};
    });
    // Only a failure is reported; a successful delete shows itself by the row leaving the grid.
    if (failure) showWriteFailure(m_ctx.dialogs, *failure);
    // After a failed delete the row is still found and gets selected again.
    reloadAt(*code);
}

} // namespace tovrel::basedata
