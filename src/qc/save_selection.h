#pragma once

#include "platform/db/dialect.h"
#include "qc/truck_row.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <span>
#include <vector>

namespace tovrel::qc {

// A spare value counts as entered unless it is blank or begins with "0.0": 0.0 and 0.05
// are not entered, 0, 1.0 and 10 are.
bool isEnteredSpare(const QString& stored);

// A truck row is saved when one of its spare values is entered or its 28-day test result
// `n28t` is above 0; a predicted strength alone does not count.
bool isEntered(const TruckRow& truck);

// The rows to save, in work-table order.
std::vector<TruckRow> selectEntered(std::span<const TruckRow> trucks);

// The time a truck row is written to the copy under: blanks trimmed, and a collector's
// six-character hhmmss without a colon rewritten as hh:mm:ss. Other texts stay as they are.
QString copyTime(const QString& time);

// The entered values written onto every record of the truck's last batch in the QC
// database, its set-value and its weighed-value row alike. Placeholders in this order:
// spare1 … spare4, n28t, n28c, ssms1, then the condition date, time, bp.
struct BatchUpdate {
    QString spare1, spare2, spare3, spare4;
    std::optional<double> n28t, n28c;
    std::optional<double> ssms1; // tenths of a percent, as the database holds it
    QDate date;                  // the work date of the query
    QString time;                // the row's time, blanks trimmed, not rewritten
    std::optional<double> bp;
    QVariantList values() const;
};

// Clears an earlier copy of the truck before it is written again: date, time, bp.
struct CopyDelete {
    QDate date;   // the work date of the query
    QString time; // as copyTime gives it
    std::optional<double> bp;
    QVariantList values() const;
};

// The whole truck row for the written-data copy, placeholders in the order of
// copyInsertColumns().
struct CopyInsert {
    QDate date;
    QString bno, cno; // the trimmed batch and vehicle numbers
    std::optional<double> sno;
    QString type;
    std::optional<double> m3;
    int gubun = 1;
    QString time; // as copyTime gives it
    std::optional<double> sms1;
    std::optional<double> ssms1; // tenths of a percent
    std::optional<double> n28t, n28c;
    QString spare1, spare2, spare3, spare4;
    std::optional<double> g1, g2, g3, s1, s2, s3, c1, c2, c3, w1, w2, w3;
    std::optional<double> ad1, ad2, ad3, ad4;
    double ad5 = 0;
    std::optional<double> bp;
    QVariantList values() const;
};

struct SaveStatements {
    BatchUpdate update;
    CopyDelete remove;
    CopyInsert insert;
};

// The values of the three statements that save one truck row; `workDate` is the date of
// the query that loaded it. The real surface moisture goes back in tenths of a percent when
// it is a reading; one the query filled in (from the panel or the neighbours) goes back as
// 0, "no meter reading", never as if measured.
SaveStatements saveStatements(const TruckRow& truck, const QDate& workDate);

// The statements, values as positional parameters. `copyTable` is the written-data copy as
// the silo connection names it, already quoted (writtenCopyTable of shell/schema.h).
QString batchUpdateSql(db::Dialect dialect);
QString copyDeleteSql(db::Dialect dialect, const QString& copyTable);
QString copyInsertSql(db::Dialect dialect, const QString& copyTable);
// The delete and the insert as one statement (a data-modifying WITH), for servers that
// run it atomically without a transaction: the delete's values, then the insert's.
QString copyReplaceSql(db::Dialect dialect, const QString& copyTable);
const QStringList& copyInsertColumns();

} // namespace tovrel::qc
