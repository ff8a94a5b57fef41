#include "sim/demo_folder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel::sim;

namespace {

QVariantList row(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (!query.exec(statement) || !query.next())
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    QVariantList values;
    for (int i = 0; i < 4; ++i)
        values << query.value(i);
    return values;
}

} // namespace

class tst_WrittenCopy : public QObject {
    Q_OBJECT

private slots:
    // The copy holds one row per completed load of the QC records, with the load's weighed
    // sums under its last batch's time: what the save leaves, and what the written-data
    // query reads.
    void oneRowPerCompletedLoadWithItsSums() {
        QTemporaryDir dir;
        DemoOptions options;
        options.workdir = dir.path();
        options.days = 4;
        options.today = QDate(2024, 5, 17); // the last load of today is still being weighed
        options.writtenCopy = true;
        makeDemoFolder(options);

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(dir.filePath(QStringLiteral("data/silo.sqlite")));
        QVERIFY(db.open());
        QSqlQuery(db).exec(
            QStringLiteral("ATTACH DATABASE '%1' AS qc").arg(dir.filePath(QStringLiteral("data/qc.sqlite"))));

        const QVariantList loads = row(
            db,
            QStringLiteral("SELECT count(*), 0, 0, 0 FROM qc.ds1000000 WHERE gubun = 1 AND bcnt % 11 = 0"));
        const QVariantList copies =
            row(db, QStringLiteral("SELECT count(*), sum(gubun = 1), count(DISTINCT bp), 0 FROM ds1000000"));
        QVERIFY(loads[0].toInt() > 100);
        QCOMPARE(copies[0], loads[0]);
        QCOMPARE(copies[1], loads[0]);
        QCOMPARE(copies[2].toInt(), 2);

        // A load of several batches: its sums against the batches between the previous
        // closing batch and its own.
        const QVariantList copy =
            row(db, QStringLiteral("SELECT c.date, c.time, c.bp, c.s1 FROM ds1000000 c JOIN qc.ds1000000 b "
                                   "ON b.date = c.date AND "
                                   "b.time = c.time AND b.bp = c.bp AND b.gubun = 1 WHERE b.bcnt >= 22 ORDER "
                                   "BY c.date, c.bp, c.time LIMIT 1"));
        const QVariantList batches =
            row(db, QStringLiteral("SELECT sum(s1), count(*), 0, 0 FROM qc.ds1000000 WHERE gubun = 1 AND "
                                   "date = '%1' AND bp = %2 AND time <= '%3' "
                                   "AND time > coalesce((SELECT max(time) FROM qc.ds1000000 WHERE gubun = 1 "
                                   "AND date = '%1' AND bp = %2 "
                                   "AND time < '%3' AND bcnt % 11 = 0), '')")
                        .arg(copy[0].toString(), copy[2].toString(), copy[1].toString()));
        QVERIFY(batches[1].toInt() >= 2);
        QCOMPARE(copy[3].toDouble(), batches[0].toDouble());
    }
};

QTEST_GUILESS_MAIN(tst_WrittenCopy)
#include "tst_written_copy.moc"
