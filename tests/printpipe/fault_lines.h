#pragma once

#include "panel_line_samples.h"
#include "pipeline_plant.h"

#include "platform/db/values.h"
#include "printpipe/totals_tables.h"

#include <QStringList>
#include <QTest>

namespace tovrel::test {

// The sample batch line with its B.NO (columns 15–19) set to `bno`.
inline QByteArray batchLineNumbered(int bno) {
    QByteArray line = samplePanelLine();
    line.replace(14, 5, QByteArray::number(bno).rightJustified(5, ' '));
    return line;
}

// The B.NO of every record of a table, in insert order.
inline QStringList bnosOf(PipelinePlant& plant, const QString& table) {
    QStringList bnos;
    for (const QVariantMap& row : plant.records(table))
        bnos << db::readText(row["bno"]);
    return bnos;
}

// Every batch line 1 … n stored once, in order, whole: two records in each table per line
// and the day sums of exactly n batches of 6 m³.
inline void verifyStoredOnceInOrder(PipelinePlant& plant, int lines) {
    QStringList expected;
    for (int bno = 1; bno <= lines; ++bno)
        expected << QString::number(bno) << QString::number(bno);
    QCOMPARE(bnosOf(plant, "ds1000000"), expected);
    QCOMPARE(bnosOf(plant, "da1000000"), expected);
    const WorkFolder work(plant.database.folder());
    QCOMPARE(printpipe::TotalsTables(work).readDayTotals().tm3, 6.0 * lines);
    QCOMPARE(printpipe::TotalsTables(work).readDayTotals().hg1, 5844.0 * lines);
}

} // namespace tovrel::test
