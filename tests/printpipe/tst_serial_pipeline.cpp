/*
 * Runs the print pipeline end to end over pseudo-terminal pairs that stand for the serial lines.
 * Bytes written to the panel's far end reach a LiveReception, which hands complete lines to the
 * pipeline's supprt. The pipeline prints to a second pair in one test and to an in-memory printer
 * in the other, and stores records in the plant's tables. Everything shares one thread, so
 * reception moves on only while the test runs the event loop. Both tests are skipped without
 * socat.
 */
#include "fault_lines.h"
#include "panel_line_samples.h"
#include "pipeline_plant.h"
#include "platform/text/cp949.h"
#include "pty_pair.h"

#include "platform/devices/plant_printer_serial.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_file_name.h"
#include "printpipe/live_reception.h"
#include "printpipe/printer_lines.h"
#include "printpipe/totals_tables.h"
#include "support/own_postgres.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;
using tovrel::test::PipelinePlant;
using tovrel::test::PtyPair;

namespace {

// Returns early once size bytes are in, or after 5 seconds with whatever came, so a missing byte
// shows as a failed comparison and not as a hang. The last read after the pause picks up surplus
// bytes, which make the comparison fail too.
QByteArray readUntil(QSerialPort& port, qsizetype size) {
    QByteArray bytes;
    QElapsedTimer waited;
    waited.start();
    while (bytes.size() < size && waited.elapsed() < 5000) {
        // Bytes that came in during processEvents are already buffered, and waitForReadyRead
        // reports only new ones, so bytesAvailable is asked as well.
        if (port.waitForReadyRead(100) || port.bytesAvailable() > 0) bytes += port.readAll();
        // Waiting on this port does not serve the others; the event loop has to run for the
        // reception to get the panel's bytes.
        QCoreApplication::processEvents();
    }
    QTest::qWait(50); // nothing more may follow
    return bytes + port.readAll();
}

} // namespace

class TestSerialPipeline : public QObject {
    Q_OBJECT

private slots:
    // The panel's output arrives on one serial line, the pipeline prints on another: the far
    // end of the printer's line receives exactly the header, the synthesized batch line and
    // the day total lines, LF CR after each line.
    void panelLinesInPrinterLinesOut() {
        if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is not installed");
        QTemporaryDir folder;
        PtyPair panel(folder.path(), "panel");
        PtyPair printerLine(folder.path(), "printer");
        QVERIFY(panel.ready() && printerLine.ready());

        PipelinePlant plant("sqlite");
        SerialPlantPrinter printer({.port = printerLine.a});
        QVERIFY2(printer.isOpen(), qPrintable(printer.error()));
        auto pipeline = plant.pipeline(printer);

        QSerialPort received;
        QCOMPARE(openSerialLink(received, {.port = panel.a}), QString());
        LiveReception reception(
            received, [&](const QByteArray& line) { pipeline->supprt(line); }, plant.dialogs, plant.clock);
        QSerialPort panelSide;
        QCOMPARE(openSerialLink(panelSide, {.port = panel.b}), QString());
        QSerialPort farEnd;
        QCOMPARE(openSerialLink(farEnd, {.port = printerLine.b}), QString());

        QByteArray batch = test::samplePanelLine();
        // The sample's last byte is dropped because the stream below ends each line with "/".
        batch.chop(1);
        const QByteArray dayTotal = " D.TOTAL                    6.00";
        // Split in the middle of a line: reception joins the pieces.
        const QByteArray output = " A  DATE  TIME B.NO S.NO/" + batch + "/" + dayTotal + "/";
        // The heading line takes 25 bytes with its "/", so the first 40 end 15 bytes into the
        // batch line.
        panelSide.write(output.left(40));
        panelSide.waitForBytesWritten(1000);
        // Lets the reception read the first piece by itself; without the pause both writes could
        // arrive as one.
        QTest::qWait(50);
        panelSide.write(output.mid(40));
        panelSide.waitForBytesWritten(1000);

        // These amounts and readings must agree with what the plant's settings yield for the
        // sample batch. As it is the only batch, the same 5844, 5262 and 712 return in the day
        // total below.
        MaterialAmounts amounts;
        amounts[PrintMaterial::G1] = 5844, amounts[PrintMaterial::S1] = 5262,
        amounts[PrintMaterial::W1] = 712;
        CorrectionReadings band;
        band.smg1 = 1, band.sms1 = 5, band.ejg1s1 = 5, band.ejs1g1 = 10;
        // The line end is added after the conversion, and lengths are counted in CP949 bytes,
        // where a Hangul syllable takes two.
        const QByteArray notWeighed = toCp949(u" * 배합설계 기준 산출값 - 계량값이 아닙니다 *"_qs) + "\n\r";
        const QByteArray expected = fixedHeaderLine() + notWeighed +
                                    synthesizedPrintLine(batch, band, amounts) +
                                    dayTotalLines(dayTotal, {.tm3 = 6, .hg1 = 5844, .hs1 = 5262, .hw1 = 712});
        QCOMPARE(readUntil(farEnd, expected.size()), expected);
        QCOMPARE(plant.records("ds1000000").size(), 2);
        QCOMPARE(plant.records("da1000000").size(), 2);
    }

    // Listening while a totals table is held by another opening, and while the database
    // server is killed and started again: the panel's lines keep coming in through the
    // serial line, those that cannot be stored wait, and once the table is free (the server
    // back) every line's records and sums are stored once, in order.
    void listenRidesOutFaults_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("busy sdbf\\dayhab") << "busy";
        QTest::newRow("server killed and restarted") << "server";
    }
    void listenRidesOutFaults() {
        QFETCH(QString, fault);
        if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is not installed");
        // Declared before the plant so that it is destroyed after it, when the plant's connection
        // is gone. It stays null for the busy row, and the code below tells the two faults apart
        // by that.
        std::unique_ptr<test::OwnPostgresServer> cluster;
        if (fault == u"server") {
            cluster = std::make_unique<test::OwnPostgresServer>();
            if (!cluster->error().isEmpty()) QSKIP(qPrintable(cluster->error()));
        }
        QTemporaryDir folder;
        PtyPair panel(folder.path(), "panel");
        QVERIFY(panel.ready());
        std::unique_ptr<PipelinePlant> plant = cluster ? std::make_unique<PipelinePlant>(cluster->server())
                                                       : std::make_unique<PipelinePlant>("sqlite");
        QVERIFY2(plant->database.isOpen(), qPrintable(plant->database.error()));
        test::MemoryPrinter printer;
        auto pipeline = plant->pipeline(printer);
        QSerialPort received;
        QCOMPARE(openSerialLink(received, {.port = panel.a}), QString());
        LiveReception reception(
            received, [&](const QByteArray& line) { pipeline->supprt(line); }, plant->dialogs, plant->clock);
        QSerialPort panelSide;
        QCOMPARE(openSerialLink(panelSide, {.port = panel.b}), QString());
        int sent = 0;
        // Sends the next numbered line and returns true once as many lines are handled as were
        // sent, or false after 10 seconds. The wait runs the event loop, which is what lets the
        // reception work.
        const auto send = [&] {
            panelSide.write(test::batchLineNumbered(++sent).chopped(1) + "/");
            panelSide.waitForBytesWritten(1000);
            // Handled: printed, or waiting whole (its settings could not be read).
            const auto handled = [&] {
                // A line counts once, either by its printed LF or as an entry waiting whole: one
                // printed and two waiting whole make 3. The test is for equality, so a line
                // printed twice fails it.
                const auto& entries = pipeline->spool().entries();
                return printer.printed.count('\n') +
                       std::count_if(entries.begin(), entries.end(),
                                     [](const auto& e) { return e.waitsWhole(); });
            };
            const int lines = sent;
            return QTest::qWaitFor([&] { return handled() == lines; }, 10000);
        };

        // One line goes through before the fault, so the fault meets a pipeline already at work.
        QVERIFY(send());
        std::unique_ptr<localtable::Table> holder;
        if (cluster) {
            QCOMPARE(cluster->kill(), QString());
        } else {
            // The exclusive opening lasts as long as holder does, which keeps the pipeline from
            // updating the table until the reset below.
            holder = std::make_unique<localtable::Table>(
                localtable::tableFilePath(WorkFolder(plant->database.folder()).path(kDayhabTable)),
                localtable::OpenOptions{.mode = localtable::OpenMode::Exclusive});
        }
        QVERIFY(send());
        QVERIFY(send());
        // Only the two lines sent during the fault wait; the first was stored before it.
        QCOMPARE(pipeline->spool().waitingLines(), 2);
        if (cluster) QCOMPARE(cluster->start(), QString());
        // Frees the table in the busy case and does nothing in the server case, where holder is
        // null.
        holder.reset();
        // By the time this line is handled, the waiting ones must have been stored too, leaving
        // the spool empty. One line before the fault, two during it and this one make the 4
        // checked below.
        QVERIFY(send());
        QVERIFY(pipeline->spool().isEmpty());
        test::verifyStoredOnceInOrder(*plant, 4);
    }
};

QTEST_GUILESS_MAIN(TestSerialPipeline)
#include "tst_serial_pipeline.moc"
