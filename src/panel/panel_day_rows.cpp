/*
 * Reads one day of a unit's panel server table into typed rows. The statement names the columns in
 * the order given by the schema, and each result row is then taken apart purely by position, so
 * the column list and the reading code must change together. The units differ only in the columns
 * at the end of the row.
 */
#include "panel/panel_day_rows.h"

#include "platform/db/row_reader.h"
#include "shell/schema.h"

#include <QStringList>

namespace tovrel::panel {

namespace {

QString selectStatement(db::Dialect dialect, int unit, const QDate& day) {
    QStringList columns;
    // Every column of the unit's day table, in the order readRow takes them.
    for (const QString& column : panelDayColumns(unit))
        columns << db::quoteIdentifier(dialect, column);
    // All four texts go into one arg call, so a percent sign inside a name is not taken for a
    // placeholder.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
        .arg(columns.join(QStringLiteral(", ")), db::quoteIdentifier(dialect, panelDayTableName(day)),
             db::quoteIdentifier(dialect, QStringLiteral("b_serno")),
             db::quoteIdentifier(dialect, QStringLiteral("b_batch")));
}

// Reads the columns in the statement's order.
class Cursor {
public:
    explicit Cursor(const db::RowReader& reader) : m_reader(reader) {}
    // Each read moves on by one column, so leaving one out or swapping two shifts values into the
    // wrong fields without an error.
    QString text() { return m_reader.text(m_column++); }
    double number() { return m_reader.number(m_column++).value_or(0); }
    template <std::size_t N> void numbers(std::array<double, N>& out, std::size_t count = N) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = number();
    }

private:
    const db::RowReader& m_reader;
    int m_column = 0;
};

PanelDayRow readRow(const db::RowReader& reader, int unit) {
    // A new cursor for every row, as the position starts at 0 and is never reset.
    Cursor in(reader);
    PanelDayRow row;
    row.date = in.text();
    row.time = in.text();
    row.serial = in.text();
    row.batch = in.number();
    row.hogi = in.text();
    row.truck = in.text();
    row.item = in.text();
    row.itemName = in.text();
    row.qty = in.number();
    row.moistG1 = in.number();
    row.moistG2 = in.number();
    row.moistS1 = in.number();
    row.moistS2 = in.number();
    in.numbers(row.g);
    in.numbers(row.s);
    in.numbers(row.c);
    in.numbers(row.w);
    in.numbers(row.ad);
    row.ad9 = in.number();
    in.numbers(row.setG);
    in.numbers(row.setS);
    in.numbers(row.setC);
    in.numbers(row.setW);
    in.numbers(row.setAd);
    row.setAd9 = in.number();
    if (unit == 1) {
        // One column per bin: number() runs once and its value fills all three shares, so a 40
        // becomes 40, 40, 40. This branch takes 5 columns, the other one 16 with the field code.
        for (auto& bin : row.pass)
            bin.fill(in.number());
        for (auto& bin : row.remains)
            bin.fill(in.number());
    } else {
        for (auto& bin : row.pass)
            in.numbers(bin);
        for (auto& bin : row.remains)
            in.numbers(bin);
        row.fieldCode = in.text();
    }
    return row;
}

} // namespace

std::optional<std::vector<PanelDayRow>> readPanelDay(const db::Connection& connection, int unit,
                                                     const QDate& day, db::DbError* error) {
    db::RowReader reader(connection, selectStatement(connection.dialect, unit, day));
    std::vector<PanelDayRow> rows;
    while (reader.next())
        rows.push_back(readRow(reader, unit));
    // Checked after the loop, since a failure also ends it. Rows read up to then are dropped, so a
    // caller never gets part of a day; a table without rows gives an empty vector, not nullopt.
    if (!reader.ok()) {
        if (error) *error = *reader.error();
        return std::nullopt;
    }
    return rows;
}

} // namespace tovrel::panel
