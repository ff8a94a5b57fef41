/*
 * Keeps the rand row of the current unit in memory as two grids, tolerances and increments, and
 * writes each back on its own. reload fills both, setCell checks a typed cell and changes memory
 * only, and update stores one whole grid with its log entry. Because update writes to the unit
 * v_bp names at that moment, reload has to follow every change of v_bp; otherwise one unit's
 * values would go into the other's row.
 */
#include "basedata/tolerance_editor.h"

#include "shell/value_bounds.h"

#include <array>
#include <cmath>

namespace tovrel::basedata {
namespace {

const QString kQuestionTitle = QStringLiteral("종료 확인");

// Shares its order with the two member tables below: index 3 is "P P", g4 and eg4. A change in one
// table needs the same change in the others.
constexpr std::array<const char*, 18> kMaterialCaptions{"G1", "G2", "G3", "P P", "G5", "S1",
                                                        "S2", "S3", "C1", "C2",  "C3", "W1",
                                                        "W2", "A1", "A2", "A3",  "A4", "A5"};

constexpr std::array<double Tolerances::*, 18> kToleranceMembers{
    &Tolerances::g1,  &Tolerances::g2,  &Tolerances::g3, &Tolerances::g4,  &Tolerances::g5,
    &Tolerances::s1,  &Tolerances::s2,  &Tolerances::s3, &Tolerances::c1,  &Tolerances::c2,
    &Tolerances::c3,  &Tolerances::w1,  &Tolerances::w2, &Tolerances::ad1, &Tolerances::ad2,
    &Tolerances::ad3, &Tolerances::ad4, &Tolerances::ad5};

constexpr std::array<double Increments::*, 18> kIncrementMembers{
    &Increments::eg1,  &Increments::eg2,  &Increments::eg3, &Increments::eg4,  &Increments::eg5,
    &Increments::es1,  &Increments::es2,  &Increments::es3, &Increments::ec1,  &Increments::ec2,
    &Increments::ec3,  &Increments::ew1,  &Increments::ew2, &Increments::ead1, &Increments::ead2,
    &Increments::ead3, &Increments::ead4, &Increments::ead5};

// Index 18, one past the end of the three tables, so code that indexes them has to deal with this
// column first.
constexpr int kLast = ToleranceEditor::kColumnCount - 1; // kan or bno

// The grid's name in its messages, after the buttons "오차범위수정" and "끝자리수수정".
QString gridName(ToleranceEditor::Grid grid) {
    return grid == ToleranceEditor::Grid::Tolerances ? QStringLiteral("오차범위")
                                                     : QStringLiteral("끝자리수");
}

QString unitName(int unit) {
    return QString::number(unit) + QStringLiteral("호기");
}

// Accepts kLast too, so passing this test alone does not allow indexing the 18-entry tables.
bool inRange(int column) {
    return column >= 0 && column < ToleranceEditor::kColumnCount;
}

} // namespace

ToleranceEditor::ToleranceEditor(SuperScreenContext context) : m_ctx(context) {}

QString ToleranceEditor::caption(Grid grid, int column) {
    if (column == kLast)
        return grid == Grid::Tolerances ? QStringLiteral("페이지당줄수") : QStringLiteral("시작배치번호");
    return inRange(column) ? QString::fromLatin1(kMaterialCaptions[static_cast<std::size_t>(column)])
                           : QString();
}

EntryFormat ToleranceEditor::format(Grid grid, int column) {
    // Up to 99 lines per page and up to 999 for the start batch, without decimals. This has to
    // come before the next test, which column 18 would also meet.
    if (column == kLast) return grid == Grid::Tolerances ? EntryFormat{2, 0} : EntryFormat{3, 0};
    // The admixture increments are finer: 9.99.
    if (grid == Grid::Increments && column >= kLast - 5) return {1, 2};
    return {1, 1};
}

// Without a row the grids show zeros, and m_hasRow keeps update from trying to store them.
void ToleranceEditor::reload() {
    const std::optional<RandRow> row = readRand(m_ctx.qc(), m_ctx.state, m_ctx.state.v_bp);
    m_hasRow = row.has_value();
    m_tolerances = row ? row->tolerances : Tolerances{};
    m_increments = row ? row->increments : Increments{};
}

// Null for the last column, as kan and bno are whole numbers and cannot be reached through a
// double pointer. The pointer leads into the editor's own copy, not into the database.
double* ToleranceEditor::cell(Grid grid, int column) {
    if (!inRange(column) || column == kLast) return nullptr;
    const auto i = static_cast<std::size_t>(column);
    return grid == Grid::Tolerances ? &(m_tolerances.*kToleranceMembers[i])
                                    : &(m_increments.*kIncrementMembers[i]);
}

double ToleranceEditor::value(Grid grid, int column) const {
    if (!inRange(column)) return 0;
    if (column == kLast) return grid == Grid::Tolerances ? m_tolerances.kan : m_increments.bno;
    const auto i = static_cast<std::size_t>(column);
    return grid == Grid::Tolerances ? m_tolerances.*kToleranceMembers[i] : m_increments.*kIncrementMembers[i];
}

QString ToleranceEditor::displayText(Grid grid, int column) const {
    return format(grid, column).display(value(grid, column));
}

bool ToleranceEditor::setCell(Grid grid, int column, const QString& typed) {
    if (!inRange(column)) return false;
    // The comparison value is the one in memory, which may be an earlier typed cell that has not
    // been saved.
    const std::optional<double> read = readBox(typed, value(grid, column), format(grid, column));
    if (!read) {
        m_ctx.dialogs.message(
            formatRefusal(gridName(grid) + u' ' + caption(grid, column), format(grid, column)),
            kEntryRefusalTitle, Icon::Exclamation);
        return false;
    }
    // The last column has a bound of its own in each grid; the 18 materials of a grid share one.
    const Bound bound = column == kLast ? (grid == Grid::Tolerances ? Bound::LinesPerPage : Bound::StartBatch)
                                        : (grid == Grid::Tolerances ? Bound::Tolerance : Bound::Increment);
    if (const std::optional<QString> refusal =
            outOfBounds(gridName(grid) + u' ' + caption(grid, column), bound, *read)) {
        m_ctx.dialogs.message(*refusal, kBasicDataCaption, Icon::Exclamation);
        return false;
    }
    // kan and bno are set by rounding, as a plain cast would cut 2.9999 down to 2. In the other
    // branch cell cannot return null, since the column is in range and is not the last.
    if (column == kLast)
        (grid == Grid::Tolerances ? m_tolerances.kan : m_increments.bno) =
            static_cast<int>(std::lround(*read));
    else
        *cell(grid, column) = *read;
    return true;
}

void ToleranceEditor::updateTolerances() {
    update(Grid::Tolerances, QStringLiteral(" 오차율범위를 수정 하시겠습니까?"),
           QStringLiteral("오차범위를"));
}

void ToleranceEditor::updateIncrements() {
    update(Grid::Increments, QStringLiteral(" 끝자리수를 수정 하시겠습니까?"), QStringLiteral("끝자리수를"));
}

// Says what was saved, for which unit: the grids look the same for both.
void ToleranceEditor::update(Grid grid, const QString& question, const QString& what) {
    // Read once, so that the write, the log and the messages all speak of the same unit.
    const int unit = m_ctx.state.v_bp;
    if (!m_hasRow) {
        m_ctx.dialogs.message(unitName(unit) + u' ' + gridName(grid) +
                                  QStringLiteral(" 자료가 없어 저장할 수 없습니다."),
                              kBasicDataCaption, Icon::Exclamation);
        return;
    }
    if (!m_ctx.dialogs.ask(question, kQuestionTitle, Icon::Question)) return;
    const std::optional<db::DbError> failure = m_ctx.logged([&] {
        // Read afresh and not taken from the last reload, so the log's old values are those in the
        // table just before the write, even if they changed in the meantime.
        const RandRow before = readRand(m_ctx.qc(), m_ctx.state, unit).value_or(RandRow{});
        // Starting from the stored row and replacing one half keeps the other grid's unsaved cells
        // out of the log.
        RandRow after = before;
        if (grid == Grid::Tolerances)
            after.tolerances = m_tolerances;
        else
            after.increments = m_increments;
        // The braces evaluate in order, the update first and the comparison second. The new values
        // come from memory; the row is not read again. The tovrel:: prefix is needed because the
        // bare name would find the member function of the same name.
        return ChangeOutcome{grid == Grid::Tolerances
                                 ? tovrel::updateTolerances(m_ctx.qc(), m_ctx.state, unit, m_tolerances)
                                 : tovrel::updateIncrements(m_ctx.qc(), m_ctx.state, unit, m_increments),
                             changedValues(plantTableName(PlantTable::Rand, unit), plantRowKey(m_ctx.state),
                                           namedValues(before), namedValues(after))};
    });
    // On failure the grids keep the typed values, so the user can press the button again.
    if (failure) return showWriteFailure(m_ctx.dialogs, *failure);
    m_ctx.dialogs.message(unitName(unit) + u' ' + what + QStringLiteral(" 저장했습니다."), kBasicDataCaption);
}

} // namespace tovrel::basedata
