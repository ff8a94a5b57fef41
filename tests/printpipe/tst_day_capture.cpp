#include "listings/totals_job.h"
#include "printpipe/day_capture.h"
#include "printpipe/listener_state.h"
#include "support/file_size_limit.h"

#include "panel_line_samples.h"
#include "pipeline_plant.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using tovrel::test::FileSizeLimit;
using namespace tovrel::printpipe;
using tovrel::test::MemoryPrinter;
using tovrel::test::PipelinePlant;

namespace {

// A file that cannot be opened yields "(missing)", so it is not mistaken for an empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class DayCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void pairLayout() {
        DayTotals t;
        t.tm3 = 1234.5, t.hg1 = 5844, t.hg2 = 10, t.hs1 = 5262, t.hs2 = 20, t.hc1 = 1980, t.hc2 = 30,
        t.hc3 = 64.5;
        t.hw1 = 712.3, t.hw2 = 40, t.ha1 = 11.88, t.ha2 = 2.4;
        // The second line's figures stand under the blank fields of the first: 22 characters of
        // title and 10 blanks make 32, then hg1 takes columns 43 to 52 and hg2 columns 53 to 62 of
        // the line below.
        const QByteArray b10(10, ' ');
        QCOMPARE(dayTotalCaptureLines(QDate(2024, 3, 5), t),
                 QByteArray(" DATE TOTAL 2024.03.05") + QByteArray(10, ' ') + "   1234.50      5844" + b10 +
                     "      5262" + b10 + "      1980" + b10 + "      64.5     712.3" + b10 + "     11.88" +
                     b10 + "\n" + QByteArray(32, ' ') + b10 + b10 + "        10" + b10 + "        20" + b10 +
                     "        30" + b10 + b10 + "      40.0" + b10 + "      2.40\n");
        QCOMPARE(dayCaptureFileName(QDate(2024, 3, 5)), QStringLiteral("da240305.dat"));
    }

    // What the pipeline prints is kept in the day's capture file, and a day total adds the
    // pair: the totals screen reads the same sums back, by date and by mix code.
    void pipelineCaptureIsReadByTheTotals() {
        PipelinePlant plant("sqlite");
        MemoryPrinter printer;
        const QString folder = QDir(plant.database.folder()).filePath("tovrel/data1");
        const DayCapture capture(folder);
        auto pipeline = std::make_unique<PipelineContextHolder>(plant, printer, capture);
        // The batch goes in before the day total, so that the day has sums to write when the total
        // arrives.
        pipeline->get().supprt(test::samplePanelLine());
        pipeline->get().supprt(" D.TOTAL                    6.00\n");
        const QByteArray captured = fileBytes(capture.pathFor(PipelinePlant::kToday));
        QVERIFY(captured.startsWith(printer.printed));
        // Skipping as many bytes as were printed leaves what only the capture received, the pair
        // and nothing else.
        const QByteArray pair = captured.mid(printer.printed.size());
        QVERIFY(pair.startsWith(" DATE TOTAL 2024.03.05"));
        QCOMPARE(pair.count('\n'), 2);

        listings::createTotalsWorkTables(folder);
        test::ScriptedDialogs dialogs;
        const QDate day = PipelinePlant::kToday;
        const auto byDate = listings::runTotalsJob({listings::TotalsOption::ByDate, day, day, {}}, folder,
                                                   day.addDays(1), dialogs);
        QVERIFY(byDate);
        QCOMPARE(byDate->m3, 6.0);
        // 974, 877 and 118.6 per m³ × 6 m³, every tolerance 0 and every increment 1.
        QVERIFY(fileBytes(byDate->reportPath).contains("        6.00       5844          0       5262"));
        const auto byMix = listings::runTotalsJob({listings::TotalsOption::ByMix, day, day, {}}, folder,
                                                  day.addDays(1), dialogs);
        QVERIFY(byMix);
        QCOMPARE(byMix->m3, 6.0);
        // One batch was fed in, so the row of its mix must show the same figures as the whole day.
        QVERIFY(fileBytes(byMix->reportPath)
                    .contains("2524  25-24-150      6.00       5844          0       5262"));
        // Both jobs share these dialogs, so one check at the end covers them both.
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A text goes in whole or not at all: one cut short by a full disk (a file size limit,
    // which the kernel enforces alike) is taken out again, and one written again after a
    // crash stands once.
    void writeAtIsWholeOrNothing() {
        QTemporaryDir dir;
        const DayCapture capture(dir.path());
        const QDate day(2024, 3, 5);
        QCOMPARE(capture.writeAt(day, 0, "line one\n"), QString());
        const QByteArray second = "a longer second line\n";
        {
            FileSizeLimit limit(15);
            QVERIFY(!capture.writeAt(day, 9, second).isEmpty());
        }
        QCOMPARE(fileBytes(capture.pathFor(day)), QByteArray("line one\n"));
        QCOMPARE(capture.writeAt(day, 9, second), QString());
        QCOMPARE(capture.writeAt(day, 9, second), QString());
        QCOMPARE(fileBytes(capture.pathFor(day)), "line one\n" + second);
    }

    // A capture that cannot be written is on the status line and in the state file; the
    // printer is served all the same.
    void unwritableCaptureIsSaid() {
        PipelinePlant plant("sqlite");
        MemoryPrinter printer;
        const QString blocked = QDir(plant.database.folder()).filePath("data1");
        QFile(blocked).open(QIODevice::WriteOnly); // a file where the folder should be
        const DayCapture capture(blocked + "/tovrel");
        ListenerStateFile state(QDir(plant.database.folder()).filePath(kListenerStateFile), plant.clock);
        PrintPipeline pipeline(PipelineContext{plant.state, plant.database.connection(),
                                               WorkFolder(plant.database.folder()), printer, plant.random,
                                               plant.clock, plant.dialogs, &plant.status, &capture, &state});
        pipeline.supprt(test::samplePanelLine());
        QCOMPARE(printer.printed.count('\n'), 1);
        QVERIFY(!pipeline.captureError().isEmpty());
        QVERIFY2(plant.status.text().startsWith(u"출력 자료 저장 실패: "), qPrintable(plant.status.text()));
        QVERIFY(!state.state().captureOk);
        QVERIFY(state.state().captureError.contains(u"da240305.dat"));
    }

private:
    // The pipeline with the capture in its context.
    class PipelineContextHolder {
    public:
        // The context takes the capture by address, so the capture must outlive this holder; the
        // test declares it first, and it is therefore destroyed after the pipeline.
        PipelineContextHolder(PipelinePlant& plant, PlantPrinter& printer, const DayCapture& capture)
            : m_pipeline(PipelineContext{plant.state, plant.database.connection(),
                                         WorkFolder(plant.database.folder()), printer, plant.random,
                                         plant.clock, plant.dialogs, &plant.status, &capture}) {}
        PrintPipeline& get() { return m_pipeline; }

    private:
        PrintPipeline m_pipeline;
    };
};

QTEST_GUILESS_MAIN(DayCaptureTest)
#include "tst_day_capture.moc"
