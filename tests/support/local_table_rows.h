#pragma once

#include "platform/localtable/table_data.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tovrel::localtable {
class Table;
}

namespace tovrel::test {

// A table in memory holding `rows`, each a list of values in field order.
localtable::TableData tableRows(const std::vector<localtable::Field>& fields,
                                const QList<QVariantList>& rows);

// The same written as a table file at `path`; returns the file's path.
QString writeRows(const QString& path, const std::vector<localtable::Field>& fields,
                  const QList<QVariantList>& rows);

// The values of one field over the visible records of a table file, in file order.
QVariantList columnOf(const QString& path, const QString& field);

// The same over an opening (one that holds its table exclusively, say).
QVariantList columnOf(localtable::Table& table, const QString& field);
// Texts as the values a column of text reads back as.
QVariantList textValues(const QStringList& texts);

QByteArray fileBytes(const QString& path);

} // namespace tovrel::test
