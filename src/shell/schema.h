#pragma once

#include "platform/db/dialect.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tovrel {

// The groups of server tables, by the server that holds them.
enum class SchemaPart {
    Qc,    // batch records, item names, mix designs, plant tables
    Silo,  // the written-data copy of the batch records
    Panel, // nothing fixed: a panel server makes its day tables as it works
};

// The statements that create the tables and indexes of one part, in order. Every table and
// column is created under its lower-case name, quoted; running the statements again changes
// nothing. On SQL Server the written-data copy lives under the QC database's name on the
// silo server (see writtenCopyTable), so the silo part needs that name there.
QStringList schemaStatements(db::Dialect dialect, SchemaPart part, const QString& qcDatabaseName = {});

// A table of one part as set-up work needs to know it: its columns in table order and the
// columns of its row key (the identity column where it has one, empty where it has none).
struct TableOutline {
    QString name;
    QStringList columns;
    QStringList key;
};
QList<TableOutline> schemaTables(SchemaPart part);

// The columns of ds1000000, in table order; da1000000 and the written-data copy have the
// same ones.
const QStringList& batchRecordColumns();

// The written-data copy as a statement on the silo connection names it, quoted:
// [qcdb].[dbo].[ds1000000] on SQL Server, "dbo"."ds1000000" in the silo database on
// PostgreSQL (which takes a three-part name only for the current database), and
// "ds1000000" in the silo file on SQLite.
QString writtenCopyTable(db::Dialect dialect, const QString& qcDatabaseName);

// A panel server's day table: "batch" and the day as yyyymmdd (unquoted).
QString panelDayTableName(const QDate& day);

// The statements that create one day table on the panel server of a unit (1 or 2); the
// two panels differ in their grading and customer columns.
QStringList panelDayTableStatements(db::Dialect dialect, const QDate& day, int unit);

// The columns of a unit's panel day table, in table order.
QStringList panelDayColumns(int unit);

} // namespace tovrel
