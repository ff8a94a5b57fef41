#pragma once

#include "qc/row_columns.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>

namespace tovrel::qc {

// One weighed batch as the day query returns it, its columns in the query's order. Numbers
// the server may leave null are optional; a default row holds nulls and empty texts.
struct BatchRow {
    QDate date;
    QString time;
    QString bno;
    std::optional<double> sno;
    QString type;
    QString cno;
    std::optional<double> m3;
    std::optional<double> g1, g2, g3;
    std::optional<double> s1, s2, s3;
    std::optional<double> c1, c2, c3;
    std::optional<double> w1, w2, w3;
    std::optional<double> ad1, ad2, ad3, ad4;
    std::optional<double> ssms1; // tenths of a percent, as the moisture meter stores it
    std::optional<double> sms1;  // percent, set on the panel
    std::optional<double> n28t, n28c;
    std::optional<double> mixtime, air;
    QString spare1, spare2, spare3, spare4;
    std::optional<double> bp;
    std::optional<double> bcnt;

    // The query's columns, in order; the readers fill a row by these names.
    static std::span<const RowColumn<BatchRow>> columns();
    static const QStringList& columnNames();
    static int columnIndex(const QString& name);

    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    // False when the column is unknown or the value does not convert; the row is unchanged then.
    bool setValue(int column, const QVariant& value);
    bool setValue(const QString& name, const QVariant& value);
};

} // namespace tovrel::qc
