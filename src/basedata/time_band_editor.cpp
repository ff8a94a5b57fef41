/*
 * Holds the time bands of one unit in memory, offers one of them as editable text, and writes that
 * text or a whole unit's bands back through the change log. A static column table ties each grid
 * column to its captions, box name and row member. reload fills the rows, selectRow copies one of
 * them into the entries, and save parses the entries and updates the row under the identity and
 * unit noted at selection. Rows must be loaded before selectRow, whose positions refer to them.
 */
#include "basedata/time_band_editor.h"

#include "shell/value_bounds.h"

#include <QRegularExpression>

namespace tovrel::basedata {
namespace {

const QString kQuestionTitle = QStringLiteral("종료 확인");
// Two digits before the point and two after, so 99.99 is the largest entry; the sludge column
// takes one decimal, up to 99.9.
const EntryFormat kPercent{2, 2};
const EntryFormat kSludge{2, 1};

struct ColumnDefinition {
    const char* group; // the caption of the group of columns, empty for TIME
    const char* caption;
    const char* box;
    double TimeBandRow::*member; // null for TIME
};

// The order must be that of TimeBandEditor::Column, since columnAt indexes by the enum value:
// entry 7 is Ejg1s1, "G1속 S1". The array type fixes the size only, so a swapped pair would compile
// and write values into the wrong member.
const std::array<ColumnDefinition, TimeBandEditor::ColumnCount>& columns() {
    static const std::array<ColumnDefinition, TimeBandEditor::ColumnCount> definitions{{
        {"", "이후", "TIME", nullptr},
        {"골재", "G1", "SMG1", &TimeBandRow::smg1},
        {"골재", "G2", "SMG2", &TimeBandRow::smg2},
        {"골재", "G3", "SMG3", &TimeBandRow::smg3},
        {"모래", "S1", "SMS1", &TimeBandRow::sms1},
        {"모래", "S2", "SMS2", &TimeBandRow::sms2},
        {"모래", "S3", "SMS3", &TimeBandRow::sms3},
        {"G1속", "S1", "EJG1S1", &TimeBandRow::ejg1s1},
        {"G1속", "S2", "EJG1S2", &TimeBandRow::ejg1s2},
        {"G1속", "S3", "EJG1S3", &TimeBandRow::ejg1s3},
        {"G2속", "S1", "EJG2S1", &TimeBandRow::ejg2s1},
        {"G2속", "S2", "EJG2S2", &TimeBandRow::ejg2s2},
        {"G2속", "S3", "EJG2S3", &TimeBandRow::ejg2s3},
        {"S1속", "G1", "EJS1G1", &TimeBandRow::ejs1g1},
        {"S1속", "G2", "EJS1G2", &TimeBandRow::ejs1g2},
        {"S1속", "G3", "EJS1G3", &TimeBandRow::ejs1g3},
        {"S2속", "G1", "EJS2G1", &TimeBandRow::ejs2g1},
        {"S2속", "G2", "EJS2G2", &TimeBandRow::ejs2g2},
        {"S2속", "G3", "EJS2G3", &TimeBandRow::ejs2g3},
        {"S3속", "G1", "EJS3G1", &TimeBandRow::ejs3g1},
        {"S3속", "G2", "EJS3G2", &TimeBandRow::ejs3g2},
        {"S3속", "G3", "EJS3G3", &TimeBandRow::ejs3g3},
        {"슬러지", "SL", "hoy1", &TimeBandRow::hoy1},
    }};
    return definitions;
}

// There is no range check: the column must be 0 … ColumnCount - 1.
const ColumnDefinition& columnAt(int column) {
    return columns()[static_cast<std::size_t>(column)];
}

EntryFormat format(int column) {
    return column == TimeBandEditor::Hoy1 ? kSludge : kPercent;
}

// Works by enum position: 1 … 6 are surface moistures and 7 … 21 grading shares. Hoy1 is 22 and
// has to be tested first, or it would count as a grading share. Time has no bound of its own and
// must not be passed.
Bound boundOf(int column) {
    if (column == TimeBandEditor::Hoy1) return Bound::SludgeRatio;
    return column <= TimeBandEditor::Sms3 ? Bound::SurfaceMoisture : Bound::GradingShare;
}

// The change log's key of a band row: the plant and the row's identity.
QString bandKey(const RunState& state, int identity) {
    return plantRowKey(state, {{QStringLiteral("identity_column"), identity}});
}

// The edited band columns of a row, as the log compares them.
LoggedValues editedValues(const TimeBandRow& row) {
    // Columns outside the edited ones are dropped here, so they cannot show up as changes in the
    // log.
    const QStringList edited = editedBandColumns();
    LoggedValues values;
    for (const auto& [name, value] : namedValues(row))
        if (edited.contains(name)) values.append({name, value});
    return values;
}

// The changes of the band rows of `unit` from `before` to the rows now stored, by identity.
std::vector<ValueChange> bandChanges(const db::Connection& qc, const RunState& state, int unit,
                                     const std::vector<TimeBandRow>& before) {
    // The rows are read again after the write, so the log shows what the table really holds. Rows
    // pair up by identity_column; one present on one side only adds nothing.
    std::vector<ValueChange> changes;
    const QString table = plantTableName(PlantTable::Pp, unit);
    for (const TimeBandRow& row : readTimeBands(qc, state, unit))
        for (const TimeBandRow& old : before)
            if (old.identity_column == row.identity_column) {
                const std::vector<ValueChange> changed = changedValues(
                    table, bandKey(state, row.identity_column), editedValues(old), editedValues(row));
                changes.insert(changes.end(), changed.begin(), changed.end());
            }
    return changes;
}

} // namespace

bool isBandTime(QStringView typed) {
    // At most four ASCII digits pass, so toInt cannot fail or overflow. The number then splits
    // into hours and minutes: "800" gives 8 and 0 and is taken, "1260" gives minute 60 and is
    // refused, "2400" passes by its own test because hour 24 would fail.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const QString text = typed.trimmed().toString();
    if (!digits.match(text).hasMatch()) return false;
    const int value = text.toInt();
    return value == 2400 || (value / 100 < 24 && value % 100 < 60);
}

TimeBandEditor::TimeBandEditor(SuperScreenContext context) : m_ctx(context) {}

QString TimeBandEditor::caption(int column) {
    return QString::fromUtf8(columnAt(column).caption);
}

QString TimeBandEditor::group(int column) {
    return QString::fromUtf8(columnAt(column).group);
}

QString TimeBandEditor::fullCaption(int column) {
    const QString name = group(column);
    return name.isEmpty() ? caption(column) : name + u' ' + caption(column);
}

QString TimeBandEditor::boxName(int column) {
    return QString::fromLatin1(columnAt(column).box);
}

QString TimeBandEditor::displayText(const TimeBandRow& row, int column) {
    if (!columnAt(column).member) return row.time;
    return format(column).display(row.*columnAt(column).member);
}

void TimeBandEditor::reload() {
    m_rows = readTimeBands(m_ctx.qc(), m_ctx.state, m_ctx.state.v_bp);
    m_rowsUnit = m_ctx.state.v_bp;
    // While the unit is the same, the selection, the copied row and typed text survive the reload.
    // With a row of unit 1 selected and v_bp now 2, all three are cleared.
    if (m_selectedUnit == m_rowsUnit) return;
    m_selected.reset();
    m_copied.reset();
    m_entries.fill(QString());
}

// The position is searched for each time because a reload may move the row or drop it; in the
// latter case the identity stays selected but has no position.
std::optional<int> TimeBandEditor::selectedPosition() const {
    if (!m_selected) return std::nullopt;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].identity_column == *m_selected) return static_cast<int>(i);
    return std::nullopt;
}

// A position outside the rows is ignored and leaves the earlier selection and boxes as they were.
void TimeBandEditor::selectRow(int position) {
    if (position < 0 || position >= static_cast<int>(m_rows.size())) return;
    const TimeBandRow& row = m_rows[static_cast<std::size_t>(position)];
    m_selected = row.identity_column;
    // Taken from the loaded rows and not from v_bp, which may have moved on since the last reload.
    m_selectedUnit = m_rowsUnit;
    m_copied = row;
    for (int column = 0; column < ColumnCount; ++column) {
        const ColumnDefinition& c = columnAt(column);
        // The boxes get the stored text, not the rounded display; with m_copied this lets
        // readEntries recognise an untouched box.
        m_entries[static_cast<std::size_t>(column)] = c.member ? storedText(row.*c.member) : row.time;
    }
}

// Stops at the first refused box, so the user sees one message at a time. The returned row has no
// identity yet; save sets it.
std::optional<TimeBandRow> TimeBandEditor::readEntries() {
    TimeBandRow row;
    // The time is kept as typed apart from outer blanks: "800" is not padded to "0800".
    row.time = entry(Time).trimmed();
    if (!isBandTime(row.time)) {
        m_ctx.dialogs.message(QStringLiteral("이후: 시각을 HHMM 형식(0000 ~ 2359, 2400)으로 입력하십시오."),
                              kEntryRefusalTitle, Icon::Exclamation);
        return std::nullopt;
    }
    for (int column = Smg1; column < ColumnCount; ++column) {
        double TimeBandRow::*member = columnAt(column).member;
        // Unary * binds tighter than .*, so this reads the member of the copied row.
        const std::optional<double> stored =
            m_copied ? std::optional<double>(*m_copied.*member) : std::nullopt;
        const std::optional<double> value = readBox(entry(column), stored, format(column));
        if (!value) {
            m_ctx.dialogs.message(formatRefusal(fullCaption(column), format(column)), kEntryRefusalTitle,
                                  Icon::Exclamation);
            return std::nullopt;
        }
        // The bounds also apply to an untouched value, so a stored value outside them blocks the
        // save until it is corrected.
        if (const std::optional<QString> refusal =
                outOfBounds(fullCaption(column), boundOf(column), *value)) {
            m_ctx.dialogs.message(*refusal, kBasicDataCaption, Icon::Exclamation);
            return std::nullopt;
        }
        row.*member = *value;
    }
    return row;
}

bool TimeBandEditor::save() {
    if (!m_selected) {
        m_ctx.dialogs.message(QStringLiteral("저장할 시간대 행을 먼저 선택하십시오."), kEntryRefusalTitle,
                              Icon::Exclamation);
        return false;
    }
    std::optional<TimeBandRow> row = readEntries();
    if (!row) return false;
    if (!m_ctx.dialogs.ask(QStringLiteral(" 데이타를 저장하시겠습니까?"), kQuestionTitle, Icon::Question))
        return false;
    row->identity_column = *m_selected;
    // The write goes to the unit the row was selected in, even if v_bp has changed since.
    const int unit = m_selectedUnit;
    if (std::optional<db::DbError> failure = m_ctx.logged([&] {
            // Must be read before the update, as it is the old side of the logged comparison.
            const std::vector<TimeBandRow> before = readTimeBands(m_ctx.qc(), m_ctx.state, unit);
            if (std::optional<db::DbError> error = updateTimeBand(m_ctx.qc(), m_ctx.state, unit, *row))
                return ChangeOutcome{error, {}};
            return ChangeOutcome{std::nullopt, bandChanges(m_ctx.qc(), m_ctx.state, unit, before)};
        }))
        showWriteFailure(m_ctx.dialogs, *failure);
    // Also runs after a failed write, so the grid shows what is stored; a true result therefore
    // does not prove that the write succeeded.
    reload();
    return true;
}

void TimeBandEditor::copy(int fromUnit, int toUnit) {
    if (!m_ctx.dialogs.ask(QStringLiteral(" 데이타를 복사하시겠습니까?"), kQuestionTitle, Icon::Question))
        return;
    // The rows that could be copied are copied, as before; the log holds what each changed.
    std::vector<db::DbError> failures;
    // The copy errors are collected outside the outcome, which reports no error itself, so the
    // changes of the rows that were copied still reach the log. An error returned by logged joins
    // the same list.
    if (std::optional<db::DbError> failure = m_ctx.logged([&] {
            const std::vector<TimeBandRow> before = readTimeBands(m_ctx.qc(), m_ctx.state, toUnit);
            failures = copyTimeBands(m_ctx.qc(), m_ctx.state, fromUnit, toUnit);
            return ChangeOutcome{std::nullopt, bandChanges(m_ctx.qc(), m_ctx.state, toUnit, before)};
        }))
        failures.push_back(*failure);
    for (const db::DbError& failure : failures)
        showWriteFailure(m_ctx.dialogs, failure);
    m_ctx.dialogs.message(QStringLiteral("데이타복사완료"));
}

} // namespace tovrel::basedata
