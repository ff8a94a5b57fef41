#include "panel/panel_day_rows.h"

#include "platform/db/row_reader.h"
#include "shell/schema.h"

#include <QStringList>

namespace tovrel::panel {

namespace {

const QStringList kCommonColumns{
    "b_date",   "b_time",    "b_serno",   "b_batch",   "b_hogi",    "b_truck", "b_item",   "b_itemname",
    "b_qty",    "b_moistg1", "b_moistg2", "b_moists1", "b_moists2", "b_g1",    "b_g2",     "b_g3",
    "b_s1",     "b_s2",      "b_s3",      "b_c1",      "b_c2",      "b_c3",    "b_c4",     "b_w1",
    "b_w2",     "b_w3",      "b_ad1",     "b_ad2",     "b_ad3",     "b_ad4",   "b_ad5",    "b_ad6",
    "b_ad9",    "b_setg1",   "b_setg2",   "b_setg3",   "b_sets1",   "b_sets2", "b_sets3",  "b_setc1",
    "b_setc2",  "b_setc3",   "b_setc4",   "b_setw1",   "b_setw2",   "b_setw3", "b_setad1", "b_setad2",
    "b_setad3", "b_setad4",  "b_setad5",  "b_setad6",  "b_setad9"};
const QStringList kUnit1Columns{"b_passg1", "b_passg2", "b_remains1", "b_remains2", "b_remains3"};
const QStringList kUnit2Columns{"b_passg1s1",   "b_passg1s2",   "b_passg1s3",   "b_passg2s1",
                                "b_passg2s2",   "b_passg2s3",   "b_remains1g1", "b_remains1g2",
                                "b_remains1g3", "b_remains2g1", "b_remains2g2", "b_remains2g3",
                                "b_remains3g1", "b_remains3g2", "b_remains3g3", "b_fieldcode"};

QString selectStatement(db::Dialect dialect, int unit, const QDate& day) {
    QStringList columns;
    for (const QString& column : kCommonColumns + (unit == 1 ? kUnit1Columns : kUnit2Columns))
        columns << db::quoteIdentifier(dialect, column);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
        .arg(columns.join(QStringLiteral(", ")), db::quoteIdentifier(dialect, panelDayTableName(day)),
             db::quoteIdentifier(dialect, QStringLiteral("b_serno")),
             db::quoteIdentifier(dialect, QStringLiteral("b_batch")));
}

// Reads the columns in the statement's order.
class Cursor {
public:
    explicit Cursor(const db::RowReader& reader) : m_reader(reader) {}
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
    if (!reader.ok()) {
        if (error) *error = *reader.error();
        return std::nullopt;
    }
    return rows;
}

} // namespace tovrel::panel
