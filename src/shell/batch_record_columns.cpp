/*
 * Builds the column list of the batch record tables once and answers questions about it by name.
 * Single lookups go through a hash that points into the list, while subsets are made by walking
 * the list itself, so they come out in table order whatever order the caller used. Each requested
 * name is checked against the list first, and an unknown one throws instead of being skipped.
 */
#include "shell/batch_record_columns.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tovrel {

namespace {

using Kind = BatchColumnKind;

void add(std::vector<BatchRecordColumn>& columns, std::initializer_list<const char*> names, Kind kind,
         int width = 0) {
    for (const char* name : names)
        columns.push_back({QString::fromUtf8(name), kind, width});
}

// "g", 1, 4 gives g1 g2 g3 g4.
void addNumbered(std::vector<BatchRecordColumn>& columns, const char* stem, int first, int last, Kind kind,
                 int width = 0) {
    for (int i = first; i <= last; ++i)
        columns.push_back({QString::fromLatin1(stem) + QString::number(i), kind, width});
}

// The order of these calls is the table order that both subset functions return, so moving a line
// reorders the column lists built from it. That is why g5 is added apart from g1 to g4.
std::vector<BatchRecordColumn> makeColumns() {
    std::vector<BatchRecordColumn> c;
    add(c, {"법인코드", "공장코드"}, Kind::Text, 10); // corporation and plant code
    add(c, {"date"}, Kind::Date);
    add(c, {"time"}, Kind::Text, 10);
    add(c, {"bno", "cno"}, Kind::Text, 20); // batch and truck number
    add(c, {"sno"}, Kind::Number);          // mix code
    add(c, {"type"}, Kind::Text, 20);
    // Volume, moistures, the meter's moisture and the grading shares.
    add(c, {"m3",   "smg1", "smg2", "sms1", "sms2", "ssms1", "g1s1", "g2s2", "s1g1",
            "s2g2", "g4s4", "g5s5", "s4g4", "s5g5", "g1s2",  "g1s3", "g2s1", "g2s3",
            "s1g2", "s1g3", "s2g1", "s2g3", "s3g1", "s3g2",  "s3g3"},
        Kind::Number);
    // Quantities, kg; g3 and g4 mark the kind of a print record.
    addNumbered(c, "g", 1, 4, Kind::Number);
    addNumbered(c, "s", 1, 4, Kind::Number);
    addNumbered(c, "c", 1, 5, Kind::Number);
    addNumbered(c, "w", 1, 5, Kind::Number);
    addNumbered(c, "ad", 1, 7, Kind::Number);
    add(c, {"msx"}, Kind::Text, 10);
    add(c, {"g5", "sl"}, Kind::Number);
    add(c, {"gubun", "bp", "bcnt"}, Kind::Integer); // no default: print records leave them null
    add(c, {"saho"}, Kind::Text, 60);
    add(c, {"hcode"}, Kind::Text, 20);
    add(c, {"n28t", "n28c"}, Kind::Number);
    addNumbered(c, "spare", 1, 4, Kind::Text, 20);
    add(c, {"mixtime", "air"}, Kind::Number);
    add(c, {"identity_column"}, Kind::Identity);
    return c;
}

// The print path looks a column up for every value it stores: by lower-case name in a hash.
const BatchRecordColumn* find(QStringView name) {
    // The stored pointers stay valid because the list is a static vector that is not changed after
    // it is built.
    static const QHash<QString, const BatchRecordColumn*> byName = [] {
        QHash<QString, const BatchRecordColumn*> hash;
        // The key is the name as listed, while the lookup lowers the name it is given; a name
        // listed with a capital letter would therefore not be found.
        for (const BatchRecordColumn& column : batchRecordColumnList())
            hash.insert(column.name, &column);
        return hash;
    }();
    const auto it = byName.constFind(name.toString().toLower());
    return it == byName.cend() ? nullptr : *it;
}

bool named(const BatchRecordColumn& column, std::initializer_list<QStringView> names) {
    return std::any_of(names.begin(), names.end(), [&column](QStringView name) {
        return column.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Without this check a misspelt name would match no column: one subset would silently lack it, and
// the other would silently keep the column meant to be left out.
void checkNames(std::initializer_list<QStringView> names) {
    for (QStringView name : names)
        static_cast<void>(batchRecordColumn(name));
}

} // namespace

std::span<const BatchRecordColumn> batchRecordColumnList() {
    static const std::vector<BatchRecordColumn> columns = makeColumns();
    return columns;
}

const BatchRecordColumn& batchRecordColumn(QStringView name) {
    if (const BatchRecordColumn* column = find(name)) return *column;
    throw std::logic_error("no batch record column " + name.toString().toStdString());
}

// The result is the spelling from the list, so a caller that passes "SNO" gets "sno" back.
QString checkedBatchColumn(QStringView name, bool memberFits) {
    const BatchRecordColumn& column = batchRecordColumn(name);
    if (!memberFits)
        throw std::logic_error("batch record column " + column.name.toStdString() +
                               " bound to a member of another kind");
    return column.name;
}

// Asking for "time", "date", "time" gives date, time: each column is tested once, so a repeated
// name adds nothing.
QStringList batchRecordColumnsOf(std::initializer_list<QStringView> names) {
    checkNames(names);
    QStringList out;
    for (const BatchRecordColumn& column : batchRecordColumnList())
        if (named(column, names)) out << column.name;
    return out;
}

// An empty list of names gives every column, identity_column included; a writer that must not set
// the row key has to name it.
QStringList batchRecordColumnsExcept(std::initializer_list<QStringView> names) {
    checkNames(names);
    QStringList out;
    for (const BatchRecordColumn& column : batchRecordColumnList())
        if (!named(column, names)) out << column.name;
    return out;
}

} // namespace tovrel
