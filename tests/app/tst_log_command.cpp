/*
 * Runs `tovrel log` as a separate process on a temporary plant and checks its output and exit
 * status. The entries are written in the test itself through writeChangeLog, under a clock set by
 * hand, so that the printed times are known. The program then finds them by the plant's working
 * folder, for which the settings file has to be written first.
 */
#include "platform/core/clock.h"
#include "shell/change_log.h"
#include "support/qc_test_plant.h"
#include "support/tovrel_process.h"

#include <QTest>

using namespace tovrel;
using test::QcTestPlant;

class TestLogCommand : public QObject {
    Q_OBJECT

private slots:
    // `tovrel log` prints the entries of the filter, oldest first, as a table or as CSV.
    void printsTheFilteredEntries_data() { test::addBackendRows(); }
    void printsTheFilteredEntries() {
        TOVREL_QC_TEST_PLANT(plant);
        plant.writeSettingsFile();
        FixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(8, 15, 0)));
        // The author holds a pointer to the clock, so clock.set below also dates the later
        // entries.
        const ChangeAuthor author{"QC @ office", "kim", &clock};
        QVERIFY(!writeChangeLog(
            plant.qc(), author,
            std::vector<ValueChange>{{"rand1", "법인코드=159, 공장코드=001", "g1", "3", "2.5"}}));
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(16, 40, 5)));
        QVERIFY(!writeChangeLog(
            plant.qc(), author,
            std::vector<ValueChange>{{"mdesign", "msx=001, code=12", "water", "165.5", "170"},
                                     {"rand1", "법인코드=159, 공장코드=001", "kan", "60", "45"}}));

        // Of the three entries, --from drops the one of 4 March and --table the mdesign one, which
        // leaves the header and one row.
        const test::Run csv = test::runTovrel(
            plant.workFolder(), {"log", "--from", "2024.03.05", "--table", "rand1", "--format", "csv"});
        QCOMPARE(csv.exitCode, 0);
        // Only the key is quoted, because it contains a comma.
        QCOMPARE(csv.lines(),
                 (QStringList{
                     "일시,스테이션,사용자,테이블,키,항목,이전 값,새 값",
                     "2024.03.05 16:40:05,QC @ office,kim,rand1,\"법인코드=159, 공장코드=001\",kan,60,45"}));

        // --to includes its whole day: the entry of 08:15 on 4 March is printed, those of 5 March
        // are not. Header and entry make two lines.
        const test::Run table = test::runTovrel(plant.workFolder(), {"log", "--to", "2024.03.04"});
        QCOMPARE(table.exitCode, 0);
        QCOMPARE(table.lines().size(), 2);
        QVERIFY2(table.lines()[1].startsWith("2024.03.04 08:15:00  QC @ office  kim"), qPrintable(table.out));
    }

    // A wrong option is a usage error (exit status 2), and nothing is read.
    void refusesWrongOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        // Dates are written with dots, as in the test above; dashes are refused.
        QTest::newRow("date") << QStringList{"log", "--from", "2024-03-05"};
        QTest::newRow("format") << QStringList{"log", "--format", "xlsx"};
        QTest::newRow("extra") << QStringList{"log", "rand1"};
    }
    void refusesWrongOptions() {
        QFETCH(QStringList, arguments);
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        plant.writeSettingsFile();
        QCOMPARE(test::runTovrel(plant.workFolder(), arguments).exitCode, 2);
    }
};

QTEST_MAIN(TestLogCommand)
#include "tst_log_command.moc"
