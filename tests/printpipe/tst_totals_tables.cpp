#include "printpipe/totals_tables.h"

#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;
using localtable::OpenMode;
using localtable::Table;

namespace {

PanelBatchLine batchOf(double m3) {
    PanelBatchLine batch;
    batch.type = QStringLiteral("25-24-150");
    batch.sno = 3;
    batch.m3 = m3;
    return batch;
}

// Another program's opening of dayhab, as a station makes it, that fails at once when held.
std::unique_ptr<Table> stationOpening(const QString& path) {
    return std::make_unique<Table>(
        path, localtable::OpenOptions{.mode = OpenMode::Exclusive, .retry = {.attempts = 1}});
}

} // namespace

// The pipeline keeps its totals tables open between lines: the lock goes with each update,
// and what other openings wrote meanwhile is read before the next one adds to it.
class TestTotalsTables : public QObject {
    Q_OBJECT

private slots:
    void keptTablesShareWithOtherOpenings() {
        QTemporaryDir dir;
        const WorkFolder work(dir.path());
        TotalsTables totals(work);
        MaterialAmounts amounts;
        amounts[PrintMaterial::C1] = 300;
        totals.addToDayhab(batchOf(1), amounts);
        const QString dayhab = localtable::tableFilePath(work.path(kDayhabTable));

        // Between two lines the table is free: a station adds to it.
        {
            const std::unique_ptr<Table> station = stationOpening(dayhab);
            QVERIFY(station->first());
            station->setValue(u"tm3", station->number(u"tm3").value_or(0) + 10);
            station->commit();
        }
        totals.addToDayhab(batchOf(1), amounts);
        QCOMPARE(totals.readDayTotals().tm3, 12.0);
        QCOMPARE(totals.readDayTotals().hc1, 600.0);

        // While a line updates it, nobody else has it.
        {
            const HeldTable held = totals.open(TotalsTable::Dayhab);
            QVERIFY_THROWS_EXCEPTION(localtable::TableError, stationOpening(dayhab));
            // Edits it does not commit are gone with it.
            TotalsTables::add(TotalsTable::Dayhab, *held, batchOf(5), amounts);
        }
        QCOMPARE(totals.readDayTotals().tm3, 12.0);

        // Replaced whole by another program (a day total's reset), then removed: the kept
        // table follows the file, and makes it anew when it is gone.
        {
            const std::unique_ptr<Table> station = stationOpening(dayhab);
            station->zap();
        }
        totals.addToDayhab(batchOf(2), amounts);
        QCOMPARE(totals.readDayTotals().tm3, 2.0);
        QVERIFY(QFile::remove(dayhab));
        totals.addToDayhab(batchOf(4), amounts);
        QCOMPARE(totals.readDayTotals().tm3, 4.0);
        QCOMPARE(stationOpening(dayhab)->recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTotalsTables)
#include "tst_totals_tables.moc"
