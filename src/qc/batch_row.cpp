/*
 * Describes the fields of a batch row in one ordered table and builds all access by name or index
 * on it. A name is first turned into an index, the index is checked against the table, and the
 * member pointer found there reads or sets the field. The table's order is a contract:
 * readBatchColumns fills the members by position, so it has to match the order of the query's
 * columns.
 */
#include "qc/batch_row.h"

#include "shell/batch_record_columns.h"

#include <array>

namespace tovrel::qc {

namespace {

using Column = RowColumn<BatchRow>;

// Each column is a batch record column; the width and decimals are the grid's and the work
// tables'.
Column date(const char* name, QDate BatchRow::*member) {
    return {{batchColumnFor(QString::fromLatin1(name), member), localtable::FieldType::Date, 8, 0}, member};
}
Column text(const char* name, QString BatchRow::*member, int width) {
    return {{batchColumnFor(QString::fromLatin1(name), member), localtable::FieldType::Text, width, 0},
            member};
}
// The decimals matter beyond display: ExportRowsOf reports them for Number fields, and the
// spreadsheet export rounds by them. With 1 decimal, 812.34 goes out as 812.3.
Column number(const char* name, OptionalNumber BatchRow::*member, int width, int decimals) {
    return {
        {batchColumnFor(QString::fromLatin1(name), member), localtable::FieldType::Number, width, decimals},
        member};
}

// Widths hold a truck load's sums as well as one batch: the truck table has these columns too.
const std::array kColumns = {
    date("date", &BatchRow::date),         text("time", &BatchRow::time, 10),
    text("bno", &BatchRow::bno, 20),       number("sno", &BatchRow::sno, 10, 0),
    text("type", &BatchRow::type, 20),     text("cno", &BatchRow::cno, 20),
    number("m3", &BatchRow::m3, 8, 2),     number("g1", &BatchRow::g1, 10, 1),
    number("g2", &BatchRow::g2, 10, 1),    number("g3", &BatchRow::g3, 10, 1),
    number("s1", &BatchRow::s1, 10, 1),    number("s2", &BatchRow::s2, 10, 1),
    number("s3", &BatchRow::s3, 10, 1),    number("c1", &BatchRow::c1, 10, 1),
    number("c2", &BatchRow::c2, 10, 1),    number("c3", &BatchRow::c3, 10, 1),
    number("w1", &BatchRow::w1, 10, 1),    number("w2", &BatchRow::w2, 10, 1),
    number("w3", &BatchRow::w3, 10, 1),    number("ad1", &BatchRow::ad1, 10, 2),
    number("ad2", &BatchRow::ad2, 10, 2),  number("ad3", &BatchRow::ad3, 10, 2),
    number("ad4", &BatchRow::ad4, 10, 2),  number("ssms1", &BatchRow::ssms1, 8, 2),
    number("sms1", &BatchRow::sms1, 6, 2), number("n28t", &BatchRow::n28t, 8, 2),
    number("n28c", &BatchRow::n28c, 8, 2), number("mixtime", &BatchRow::mixtime, 6, 0),
    number("air", &BatchRow::air, 6, 2),   text("spare1", &BatchRow::spare1, 20),
    text("spare2", &BatchRow::spare2, 20), text("spare3", &BatchRow::spare3, 20),
    text("spare4", &BatchRow::spare4, 20), number("bp", &BatchRow::bp, 2, 0),
    number("bcnt", &BatchRow::bcnt, 6, 0),
};

} // namespace

// The span points into kColumns, which lives as long as the program. The table is filled at
// start-up, so a static initializer in another source file must not rely on it.
std::span<const RowColumn<BatchRow>> BatchRow::columns() {
    return kColumns;
}

const QStringList& BatchRow::columnNames() {
    // Built once, on the first call, from kColumns itself, so a position in this list is the same
    // index that value and setValue take.
    static const QStringList names = [] {
        QStringList out;
        for (const Column& column : kColumns)
            out.append(column.field.name);
        return out;
    }();
    return names;
}

int BatchRow::columnIndex(const QString& name) {
    // The qc:: is needed: inside the class the plain name finds this one-argument member, which
    // hides the free function.
    return qc::columnIndex(columns(), name);
}

QVariant BatchRow::value(int column) const {
    // Indexes count from 0, so date is 0 and m3 is 6. The negative test has to come before the
    // cast, which would turn -1 into a huge index; an index outside the table gives an invalid
    // QVariant.
    if (column < 0 || column >= static_cast<int>(kColumns.size())) return {};
    return columnValue(*this, kColumns[static_cast<std::size_t>(column)].member);
}

QVariant BatchRow::value(const QString& name) const {
    return value(columnIndex(name));
}

// The result is false both for an index outside the table and for a value that setColumnValue
// turns down.
bool BatchRow::setValue(int column, const QVariant& newValue) {
    if (column < 0 || column >= static_cast<int>(kColumns.size())) return false;
    return setColumnValue(*this, kColumns[static_cast<std::size_t>(column)].member, newValue);
}

bool BatchRow::setValue(const QString& name, const QVariant& newValue) {
    return setValue(columnIndex(name), newValue);
}

} // namespace tovrel::qc
