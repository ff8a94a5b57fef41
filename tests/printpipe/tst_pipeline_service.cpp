#include "fault_lines.h"
#include "pipeline_plant.h"
#include "pty_pair.h"

#include "platform/devices/plant_printer_serial.h"
#include "printpipe/pipeline_service.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;
using tovrel::test::batchLineNumbered;
using tovrel::test::MemoryPrinter;
using tovrel::test::PipelinePlant;
using tovrel::test::PtyPair;

// The listening loop on a pty pair: lines as they arrive, the retry timer between lines,
// and the stop that lets a begun line finish (or gives up on it after the wait).
class TestPipelineService : public QObject {
    Q_OBJECT

    // A pipeline on SQLite and the loop on the receiving end of a pty pair.
    struct Loop {
        explicit Loop(PipelineService::Timings timings)
            : service(received, *pipeline, plant.dialogs, plant.clock, timings) {}
        bool start() {
            if (!pty.ready() || !openSerialLink(received, {.port = pty.a}).isEmpty() ||
                !openSerialLink(panel, {.port = pty.b}).isEmpty())
                return false;
            service.start();
            return true;
        }
        void send(const QByteArray& bytes) {
            panel.write(bytes);
            panel.waitForBytesWritten(1000);
        }
        PipelinePlant plant{"sqlite"};
        MemoryPrinter printer;
        std::unique_ptr<PrintPipeline> pipeline = plant.pipeline(printer);
        QTemporaryDir folder;
        PtyPair pty{folder.path(), "panel"};
        QSerialPort received;
        QSerialPort panel;
        PipelineService service;
    };

private slots:
    void init() {
        if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is not installed");
    }

    // What waits is stored by the timer, with no line arriving.
    void retryTimerStoresWhatWaits() {
        Loop loop({.retryMs = 100, .lineEndWaitMs = 3000, .stopLookMs = 20});
        QVERIFY(loop.start());
        loop.plant.run("ALTER TABLE ds1000000 RENAME TO away");
        loop.send(batchLineNumbered(1).chopped(1) + '/');
        QVERIFY(QTest::qWaitFor([&] { return loop.pipeline->spool().waitingLines() == 1; }, 5000));
        loop.plant.run("ALTER TABLE away RENAME TO ds1000000");
        QVERIFY(QTest::qWaitFor([&] { return loop.pipeline->spool().isEmpty(); }, 5000));
        QCOMPARE(test::bnosOf(loop.plant, "da1000000"), (QStringList{"1", "1"}));
    }

    // A stop while half a line is in waits for its end (stored), or gives up after the wait.
    void stopLetsABegunLineFinish_data() {
        QTest::addColumn<bool>("restComes");
        QTest::newRow("the rest comes") << true;
        QTest::newRow("the rest never comes") << false;
    }
    void stopLetsABegunLineFinish() {
        QFETCH(bool, restComes);
        Loop loop({.retryMs = 30000, .lineEndWaitMs = 500, .stopLookMs = 20});
        QVERIFY(loop.start());
        QSignalSpy stopped(&loop.service, &PipelineService::stopped);
        const QByteArray batch = batchLineNumbered(1).chopped(1) + '/';
        loop.send(batch.left(40));
        QTest::qWait(100);
        loop.service.stop();
        QTest::qWait(100);
        QCOMPARE(stopped.size(), 0);
        if (restComes) loop.send(batch.mid(40));
        QVERIFY(stopped.wait(3000));
        QCOMPARE(stopped.front().front().toBool(), !restComes);
        QCOMPARE(loop.plant.records("da1000000").size(), restComes ? 2 : 0);
        loop.service.stop(); // a second request changes nothing
        QTest::qWait(50);
        QCOMPARE(stopped.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPipelineService)
#include "tst_pipeline_service.moc"
