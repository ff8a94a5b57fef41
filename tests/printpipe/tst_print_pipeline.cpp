#include "panel_line_samples.h"
#include "pipeline_plant.h"
#include "platform/text/cp949.h"
#include "printpipe/capture_lines.h"
#include "printpipe/listener_state.h"

#include "platform/localtable/table.h"
#include "platform/localtable/table_file_name.h"
#include "printpipe/capture_replay.h"
#include "printpipe/printer_lines.h"
#include "printpipe/totals_tables.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;
using tovrel::test::MemoryPrinter;
using tovrel::test::PipelinePlant;

namespace {

// What a synthesized printout says under its column labels.
const QByteArray kNotWeighed = toCp949(u" * 배합설계 기준 산출값 - 계량값이 아닙니다 *"_qs) + "\n\r";

const QByteArray kHeader = " A  DATE  TIME B.NO S.NO     TYPE    C.NO  M3  MOG1\n";
const QByteArray kDayTotal = " D.TOTAL                    6.00\n";

// The batch of the sample line on the plant: per m³ 974 G1, 877 S1, 118.6 W1; 6 m³.
MaterialAmounts sampleAmounts() {
    MaterialAmounts a;
    a[PrintMaterial::G1] = 5844;
    a[PrintMaterial::S1] = 5262;
    a[PrintMaterial::W1] = 712; // 711.6 in whole kg
    return a;
}

CorrectionReadings bandOfThePlant() {
    CorrectionReadings r;
    r.smg1 = 1, r.sms1 = 5, r.ejg1s1 = 5, r.ejs1g1 = 10;
    return r;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The capture file form of lines: each ended by "/" in place of its line feed.
QByteArray capture(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (QByteArray line : lines) {
        line.chop(1);
        bytes += line + '/';
    }
    return bytes;
}

} // namespace

class TestPrintPipeline : public QObject {
    Q_OBJECT

private slots:
    // A replay of header, batch line and day total in both print modes: four records per
    // batch line with their markers, times and dates, and the printed text.
    void replayStoresFourRecordsAndPrints_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("prt");
        for (const QString& backend : tovrel::test::backends()) {
            QTest::newRow(qPrintable(backend + " synthesized")) << backend << 1;
            QTest::newRow(qPrintable(backend + " actual")) << backend << 0;
            // Any stored value but 0 prints synthesized values, as the print-mode box shows it.
            QTest::newRow(qPrintable(backend + " synthesized, prt 2")) << backend << 2;
        }
    }
    void replayStoresFourRecordsAndPrints() {
        QFETCH(QString, backend);
        QFETCH(int, prt);
        PipelinePlant plant(backend);
        if (plant.database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        plant.setPrintMode(prt);
        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        const QString path = QDir(plant.database.folder()).filePath(kCaptureFile);
        writeFile(path,
                  capture({kHeader, test::samplePanelLine(), kDayTotal}) + "trailing bytes form no line");
        QString byteCount;
        QVERIFY(rep_prt(path, [&](const QByteArray& line) { pipeline->supprt(line); }, plant.dialogs,
                        {[&](const QString& text) { byteCount = text; }, {}}));
        QCOMPARE(byteCount, byteCountText(QFileInfo(path).size()));

        const bool synthesized = prt != 0;
        const QDate work = PipelinePlant::kWorkDate;
        const QDate today = PipelinePlant::kToday;
        const QList<QVariantMap> ds = plant.records("ds1000000");
        const QList<QVariantMap> da = plant.records("da1000000");
        QCOMPARE(ds.size(), 2);
        QCOMPARE(da.size(), 2);
        struct Expected {
            QVariantMap row;
            QString time;
            int g3, g4;
            QDate date;
            double g1, w1;
        };
        const Expected expected[] = {
            {ds[0], "0815", 2, 1, work, 5844, 711.6},                                       // field-corrected
            {ds[1], "0815", 1, synthesized ? 1 : 0, synthesized ? work : today, 5844, 712}, // synthesized
            {da[0], "0815", 2, 1, synthesized ? work : today, 5844, 711.6}, // with the panel's readings
            {da[1], "8:15", 1, 0, today, 5850, 513},                        // actual
        };
        for (const Expected& e : expected) {
            QCOMPARE(db::readText(e.row["time"]), e.time);
            QCOMPARE(db::readInt(e.row["g3"]), e.g3);
            QCOMPARE(db::readInt(e.row["g4"]), e.g4);
            QCOMPARE(db::readDate(e.row["date"]), e.date);
            QCOMPARE(db::readDouble(e.row["g1"]), e.g1);
            QCOMPARE(db::readDouble(e.row["w1"]), e.w1);
            QCOMPARE(db::readText(e.row["법인코드"]), QStringLiteral("159"));
            QCOMPARE(db::readText(e.row["msx"]), QStringLiteral("1"));
        }
        QCOMPARE(db::readDouble(ds[1]["g5"]), synthesized ? 30.0 : 0.0);
        QCOMPARE(db::readDouble(da[1]["ad4"]), 0.0);

        const QByteArray expectedPrint =
            synthesized
                ? fixedHeaderLine() + kNotWeighed +
                      synthesizedPrintLine(test::samplePanelLine(), bandOfThePlant(), sampleAmounts()) +
                      dayTotalLines(kDayTotal, {.tm3 = 6, .hg1 = 5844, .hs1 = 5262, .hw1 = 712})
                : kHeader + test::samplePanelLine() + kDayTotal;
        QCOMPARE(printer.printed, expectedPrint);
        // The day total resets the day sums in the synthesized print mode only.
        QCOMPARE(TotalsTables(WorkFolder(plant.database.folder())).readDayTotals().tm3,
                 synthesized ? 0.0 : 6.0);
        QVERIFY(pipeline->spool().isEmpty());
    }

    // The dispatcher's line kinds, each line alone on a fresh plant.
    void dispatchesEachKindOfLine_data() {
        QTest::addColumn<int>("prt");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("ws2");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("blankDayRecords");
        const QByteArray batch = test::samplePanelLine();
        const auto padded = [](int length) { return QByteArray(length - 1, 'x') + '\n'; };
        QTest::newRow("155 without time") << 1 << padded(155) << false << padded(155) << 0 << 0;
        QTest::newRow("156 without time") << 1 << padded(156) << false << QByteArray() << 0 << 0;
        QTest::newRow("157 without time") << 1 << padded(157) << false << padded(157) << 0 << 0;
        const QByteArray subtotal = " S.TOTAL  12:00  total of the shift\n";
        QTest::newRow("S.TOTAL with colon") << 1 << subtotal << false << subtotal << 0 << 0;
        QTest::newRow("TIME before colon") << 1 << QByteArray(" TIME 12:00 heading of the day\n") << false
                                           << fixedHeaderLine() + kNotWeighed << 0 << 0;
        QTest::newRow("actual: heading as received, nothing added")
            << 0 << QByteArray(" A  DATE  TIME B.NO S.NO\n") << false
            << QByteArray(" A  DATE  TIME B.NO S.NO\n") << 0 << 0;
        QTest::newRow("blank line") << 1 << QByteArray("\n") << false << QByteArray("\n") << 0 << 1;
        // The line feed counts: eight characters and it are 9, below 10; nine are not.
        QTest::newRow("short text is blank")
            << 1 << QByteArray("   12345678\n") << false << QByteArray("   12345678\n") << 0 << 1;
        QTest::newRow("ten with the line feed")
            << 1 << QByteArray("123456789\n") << false << QByteArray("123456789\n") << 0 << 0;
        QTest::newRow("138 judged by 136") << 1 << QByteArray(136, ' ') + "x\n"
                                           << false << QByteArray(136, ' ') + "x\n"
                                           << 0 << 1;
        QTest::newRow("actual: D.TOTAL as received") << 0 << kDayTotal << false << kDayTotal << 0 << 0;
        QTest::newRow("actual: blank as received")
            << 0 << QByteArray("\n") << false << QByteArray("\n") << 0 << 0;
        QTest::newRow("actual: batch as received") << 0 << batch << false << batch << 4 << 0;
        QTest::newRow("ws2.bat: nothing") << 1 << batch << true << QByteArray() << 0 << 0;
    }
    void dispatchesEachKindOfLine() {
        QFETCH(int, prt);
        QFETCH(QByteArray, line);
        QFETCH(bool, ws2);
        QFETCH(QByteArray, printed);
        QFETCH(int, records);
        QFETCH(int, blankDayRecords);
        PipelinePlant plant("sqlite");
        plant.setPrintMode(prt);
        const WorkFolder work(plant.database.folder());
        if (ws2) writeFile(work.path(u"ws2.bat"), "");
        // Day sums from earlier batches, which only the synthesized day total resets.
        PanelBatchLine earlier;
        earlier.m3 = 2;
        TotalsTables(work).addToDayhab(earlier, {});
        MemoryPrinter printer;
        plant.pipeline(printer)->supprt(line);

        QCOMPARE(printer.printed, printed);
        QCOMPARE(plant.records("ds1000000").size() + plant.records("da1000000").size(), records);
        QCOMPARE(TotalsTables(work).readDayTotals().tm3, 2.0 + (records > 0 ? 6.0 : 0.0));
        const QString dayTable = work.path(plant.state.lcdsfname);
        QCOMPARE(QFileInfo::exists(dayTable) ? localtable::Table(dayTable).recordCount() : 0,
                 blankDayRecords);
    }

    void noiseIsToldFromPanelText_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("noise");
        QTest::newRow("batch line") << test::samplePanelLine() << false;
        QTest::newRow("Hangul TYPE") << QByteArray(" 1 03.05  8:15   17 \xb0\xa1\xb3\xaa 12 6.00\n") << false;
        QTest::newRow("tab, form feed, escape") << QByteArray("\x1b\x45 TITLE\t\f\r\n") << false;
        QTest::newRow("bell") << QByteArray(" 1 03.05 \x07 8:15\n") << true;
        QTest::newRow("0xFF") << QByteArray(" 1 03.05 \xff\n") << true;
        QTest::newRow("lead byte at the end") << QByteArray(" 1 03.05 \xb0") << true;
        QTest::newRow("lead byte, bad trail") << QByteArray(" 1 \xb0\x20 03.05\n") << true;
    }
    void noiseIsToldFromPanelText() {
        QFETCH(QByteArray, line);
        QFETCH(bool, noise);
        QCOMPARE(looksLikeNoise(line), noise);
    }

    // Noise is neither printed nor stored: counted, kept in its file, said once a minute.
    void noiseIsNeitherPrintedNorStored() {
        PipelinePlant plant("sqlite");
        MemoryPrinter printer;
        const WorkFolder work(plant.database.folder());
        ListenerStateFile state(work.path(kListenerStateFile), plant.clock);
        PrintPipeline pipeline(PipelineContext{plant.state, plant.database.connection(), work, printer,
                                               plant.random, plant.clock, plant.dialogs, &plant.status,
                                               nullptr, &state});
        const QByteArray noise = " 1 03.05  8:15   17 \x01\x02 5850 0 5262\n";
        pipeline.supprt(noise);
        QVERIFY2(plant.status.text().startsWith(u"잡음으로 보이는 줄 1건"), qPrintable(plant.status.text()));
        for (int i = 0; i < 5; ++i)
            pipeline.supprt(noise);
        QVERIFY(plant.status.text().startsWith(u"잡음으로 보이는 줄 1건"));
        plant.clock.set(plant.clock.now().addSecs(61));
        pipeline.supprt(noise);
        QVERIFY2(plant.status.text().startsWith(u"잡음으로 보이는 줄 7건") &&
                     plant.status.text().contains(u"5회 더"),
                 qPrintable(plant.status.text()));
        QVERIFY(printer.printed.isEmpty());
        QCOMPARE(plant.records("da1000000").size(), 0);
        QCOMPARE(state.state().noiseToday, 7);
        QCOMPARE(state.state().linesToday, 0);
        QFile kept(work.path(kNoiseFile));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll().count(noise.toHex()), 7);
    }

    // The same TYPE and S.NO add to one hab record; another S.NO makes a second.
    void habSumsPerTypeAndMixCode() {
        PipelinePlant plant("sqlite");
        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        QByteArray other = test::samplePanelLine();
        other.replace(19, 5, " 2525"); // S.NO, columns 20–24
        for (const QByteArray& line : {test::samplePanelLine(), test::samplePanelLine(), other})
            pipeline->supprt(line);
        localtable::Table hab(WorkFolder(plant.database.folder()).path(kHabTable));
        QCOMPARE(hab.recordCount(), 2);
        hab.first();
        QCOMPARE(hab.text(u"type"), QStringLiteral("25-24-150"));
        QCOMPARE(*hab.number(u"m3"), 12.0);
        QCOMPARE(*hab.number(u"g1"), 2 * 5844.0);
    }

    // The totals keep their tables' files between lines, and look a table up anew once its
    // file is gone: a table copied in under another letter case is added to, and with none
    // an empty one is made.
    void totalsFindATableAgainOnceItsFileIsGone_data() {
        QTest::addColumn<bool>("copiedIn");
        QTest::newRow("copied in as DAYHAB.DBF") << true;
        QTest::newRow("none: made anew") << false;
    }
    void totalsFindATableAgainOnceItsFileIsGone() {
        QFETCH(bool, copiedIn);
        const QTemporaryDir folder;
        const WorkFolder work(folder.path());
        TotalsTables totals(work);
        PanelBatchLine batch;
        batch.m3 = 2;
        totals.addToDayhab(batch, {});
        const QString file = localtable::tableFilePath(work.path(kDayhabTable));
        QVERIFY(QFile::exists(file));
        if (copiedIn) {
            const QString other = QFileInfo(file).absolutePath() + QStringLiteral("/DAYHAB.DBF");
            QVERIFY(QFile::rename(file, other));
        } else {
            QVERIFY(QFile::remove(file));
        }
        batch.m3 = 3;
        totals.addToDayhab(batch, {});
        QCOMPARE(totals.readDayTotals().tm3, copiedIn ? 5.0 : 3.0);
        QCOMPARE(TotalsTables(work).readDayTotals().tm3, copiedIn ? 5.0 : 3.0);
    }

    // The database goes away half-way (a table it writes or the print mode's table is gone)
    // and comes back: every line is printed when it comes, no batch is lost, each record is
    // stored once, in the panel's order. Without its settings the pipeline prints from the
    // snapshot of the last read, and stores too (the records table takes them).
    void spoolKeepsWhatTheDatabaseDidNotTake_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("waiting");
        for (const QString& backend : tovrel::test::backends()) {
            QTest::newRow(qPrintable(backend + " records")) << backend << "ds1000000" << 2;
            QTest::newRow(qPrintable(backend + " settings")) << backend << "etc1" << 0;
        }
    }
    void spoolKeepsWhatTheDatabaseDidNotTake() {
        QFETCH(QString, backend);
        QFETCH(QString, missing);
        QFETCH(int, waiting);
        PipelinePlant plant(backend);
        if (plant.database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        const QByteArray line = test::samplePanelLine();
        pipeline->supprt(line);
        plant.run(QStringLiteral("ALTER TABLE %1 RENAME TO away").arg(missing));
        const qsizetype printedBefore = printer.printed.size();
        pipeline->supprt(line);
        pipeline->supprt(line);
        QCOMPARE(pipeline->spool().waitingLines(), waiting); // each received line once
        if (waiting > 0) QVERIFY(plant.status.text().contains(u"저장 대기 배치"));
        QCOMPARE(printer.printed.size(), 3 * printedBefore);

        // A restart keeps the spool: a new pipeline takes it over.
        pipeline.reset();
        pipeline = plant.pipeline(printer);
        plant.run(QStringLiteral("ALTER TABLE away RENAME TO %1").arg(missing));
        pipeline->supprt(line);
        QVERIFY(pipeline->spool().isEmpty());
        QCOMPARE(plant.records("ds1000000").size(), 8);
        QCOMPARE(plant.records("da1000000").size(), 8);
        QCOMPARE(printer.printed.size(), 4 * printedBefore);
        if (waiting > 0)
            QCOMPARE(plant.status.text(), QStringLiteral("대기 중이던 배치를 모두 저장했습니다"));
    }
};

QTEST_GUILESS_MAIN(TestPrintPipeline)
#include "tst_print_pipeline.moc"
