/*
 * Checks the state file of the print pipeline's listener in two ways. One test runs the built
 * program as a child process, replays a demo capture and compares the file's figures with counts
 * taken separately from the capture and the QC database. The other drives the state object
 * directly with fixed clocks and opens the same path again, so whatever a later object knows has
 * come through the file.
 */
#include "platform/core/clock.h"
#include "printpipe/listener_state.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;

namespace {

struct Run {
    int code = -1;
    QString out;
};

Run tovrelRun(const QStringList& args) {
    QProcess process;
    // Error output is merged in so that the text shown for a failed replay includes it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TOVREL_BINARY), args);
    // Waits up to two minutes, since Qt's default of 30 seconds would cut off a longer run.
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// Rows of both batch record tables of the demo's QC database.
int storedRecords(const QString& work) {
    // Stays -1 when the database cannot be opened or the query yields no row.
    int rows = -1;
    {
        // The inner block destroys the query and the handle before removeDatabase, which Qt
        // requires to release a connection not in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(QDir(work).filePath("data/qc.sqlite"));
        if (db.open()) {
            QSqlQuery query(
                QStringLiteral("select (select count(*) from ds1000000) + (select count(*) from da1000000)"),
                db);
            if (query.next()) rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return rows;
}

} // namespace

class ListenerStateTest : public QObject {
    Q_OBJECT

private slots:
    // After a replay of the panel's capture the state file holds every line of it, every
    // record the replay added to the QC database, nothing waiting and the last line.
    void holdsTheCountsOfAReplay() {
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        QCOMPARE(tovrelRun({"demo", "--workdir", work, "--days", "1"}).code, 0);
        QFile capture(QDir(work).filePath("REPORT0.txt"));
        QVERIFY(capture.open(QIODevice::ReadOnly));
        const QByteArray bytes = capture.readAll();
        // Each captured line ends with a slash, so the slashes count the lines; bytes after the
        // last one form no line.
        const int lines = static_cast<int>(bytes.count('/'));
        QVERIFY(lines > 10);
        // From "a/b/" this leaves "a/b", and the next step takes "b", the last complete line.
        QByteArray last = bytes.left(bytes.lastIndexOf('/'));
        last = last.mid(last.lastIndexOf('/') + 1).trimmed();
        // Taken before the replay, so that records already in the demo's database are subtracted
        // below.
        const int before = storedRecords(work);

        const Run replay =
            tovrelRun({"--workdir", work, "pipeline", "replay", "--printer", dir.filePath("printer.txt")});
        QVERIFY2(replay.code == 0, qPrintable(replay.out));

        const std::optional<ListenerState> state = readListenerState(QDir(work).filePath(kListenerStateFile));
        QVERIFY(state);
        QCOMPARE(state->day, QDate::currentDate());
        QCOMPARE(state->linesToday, lines);
        QCOMPARE(state->recordsToday, storedRecords(work) - before);
        // Rules out a match of 0 with 0 in the comparison above.
        QVERIFY(state->recordsToday > 0);
        QCOMPARE(state->waitingLines, 0);
        QVERIFY(state->printerOk);
        QVERIFY(!state->listening);
        QCOMPARE(state->lastLine.trimmed(), QString::fromLatin1(last));
    }

    // A listener started again on the same day goes on with the day's figures; on the next
    // day they start at 0, while what waits in the spool and the printer's state carry over.
    void keepsTheDayAcrossRestarts() {
        QTemporaryDir dir;
        const QString path = dir.filePath(kListenerStateFile);
        FixedClock monday(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
        {
            ListenerStateFile file(path, monday);
            file.lineReceived("one\r\n");
            file.lineReceived("two\n");
            file.recordsStored(4);
            file.waitingChanged(1);
            file.printed(false, "paper out");
            QVERIFY(file.writeError().isEmpty());
        }
        {
            ListenerStateFile again(path, monday);
            again.lineReceived("three\n");
            // Two lines from the first object plus this one.
            QCOMPARE(again.state().linesToday, 3);
            QCOMPARE(again.state().recordsToday, 4);
            QCOMPARE(again.state().lastLine, QStringLiteral("three"));
        }
        FixedClock tuesday(QDateTime(QDate(2024, 3, 5), QTime(7, 0)));
        ListenerStateFile next(path, tuesday);
        next.setListening(true, "/dev/ttyS0");
        // Read while the object still exists, so the state must reach the file without waiting for
        // its destructor.
        const std::optional<ListenerState> read = readListenerState(path);
        QVERIFY(read);
        QCOMPARE(read->day, QDate(2024, 3, 5));
        QCOMPARE(read->linesToday, 0);
        QCOMPARE(read->recordsToday, 0);
        QCOMPARE(read->waitingLines, 1);
        QVERIFY(!read->printerOk);
        QCOMPARE(read->printerError, QStringLiteral("paper out"));
        QVERIFY(read->listening);
    }
};

QTEST_GUILESS_MAIN(ListenerStateTest)
#include "tst_listener_state.moc"
