#include "qc/copy_target.h"
#include "shell/schema.h"
#include "support/qc_test_plant.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::qc;
using tovrel::test::QcTestPlant;

class TestCopyTarget : public QObject {
    Q_OBJECT

private slots:
    void tellsTheCopyFromTheBatchTable_data() { test::addBackendRows(); }
    // The copy is the batch table only when both name the same table of the same database:
    // the plant's two databases never, a second connection to the QC database on SQLite
    // (one file, one table "ds1000000") always; on PostgreSQL the copy's schema "dbo" keeps
    // it apart unless the name itself is the batch table's.
    void tellsTheCopyFromTheBatchTable() {
        TOVREL_QC_TEST_PLANT(plant);
        const QString copy = writtenCopyTable(plant.silo().dialect, plant.qcDatabaseName());
        QVERIFY(!writtenCopyIsBatchTable(plant.qc(), plant.silo(), copy));

        const int onQc = plant.connections().open(plant.qcRequest());
        QVERIFY(onQc > 0);
        const db::Connection siloOnQc = plant.connections().connection(onQc);
        if (plant.qc().dialect == db::Dialect::Sqlite) {
            QVERIFY(writtenCopyIsBatchTable(plant.qc(), siloOnQc, copy));
            return;
        }
        QVERIFY(!writtenCopyIsBatchTable(plant.qc(), siloOnQc, copy));
        QVERIFY(writtenCopyIsBatchTable(plant.qc(), siloOnQc, QStringLiteral("ds1000000")));
        // A table the server does not know is no batch table.
        QVERIFY(!writtenCopyIsBatchTable(plant.qc(), siloOnQc, QStringLiteral("no_such_table")));
    }
};

QTEST_GUILESS_MAIN(TestCopyTarget)
#include "tst_copy_target.moc"
