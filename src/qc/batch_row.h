#pragma once

#include "platform/core/optional_number.h"
#include "qc/row_columns.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>

namespace tovrel::qc {

// One weighed batch as the day query returns it, its columns in the query's order. Numbers
// the server may leave null are optional; a default row holds nulls and empty texts.
struct BatchRow {
    QDate date;
    QString time;
    QString bno;
    OptionalNumber sno;
    QString type;
    QString cno;
    OptionalNumber m3;
    OptionalNumber g1, g2, g3;
    OptionalNumber s1, s2, s3;
    OptionalNumber c1, c2, c3;
    OptionalNumber w1, w2, w3;
    OptionalNumber ad1, ad2, ad3, ad4;
    OptionalNumber ssms1; // tenths of a percent, as the moisture meter stores it
    OptionalNumber sms1;  // percent, set on the panel
    OptionalNumber n28t, n28c;
    OptionalNumber mixtime, air;
    QString spare1, spare2, spare3, spare4;
    OptionalNumber bp;
    OptionalNumber bcnt;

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
