/*
 * Checks that opening a local table shared or exclusive keeps out conflicting openings, both
 * within one process and between two. For the second case the test program starts itself again
 * with environment variables that name a table and a mode; that child opens the table, prints
 * "held" and keeps it open until told to stop or until its time is up. The parent reads "held"
 * before trying its own openings and writes, so the table is known to be open by then. Each test
 * works on a freshly written one-row table.
 */
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "support/local_table_rows.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace tovrel;
using namespace tovrel::localtable;
using namespace tovrel::test;

namespace {

// Quick refusals: the waiting itself is tested once, with the real retry count.
constexpr LockRetry kFewRetries{5, std::chrono::milliseconds(1)};

// These reach the child through its environment alone. A run without a table name is the ordinary
// test run.
const char* const kChildTable = "TOVREL_TEST_HOLD_TABLE";
const char* const kChildMode = "TOVREL_TEST_HOLD_MODE";
const char* const kChildHoldMs = "TOVREL_TEST_HOLD_MS";

// The other station: this same test program started again, holding a table open until
// its input closes (or for a fixed time), then ending.
void runAsChildIfAsked() {
    const QByteArray table = qgetenv(kChildTable);
    if (table.isEmpty()) return;
    const OpenMode mode = qgetenv(kChildMode) == "exclusive" ? OpenMode::Exclusive : OpenMode::Shared;
    {
        Table held(QString::fromLocal8Bit(table), {.mode = mode});
        // std::endl also flushes; without it the word could stay in the pipe's buffer while the
        // parent waits for it.
        std::cout << "held" << std::endl;
        const int holdMs = qEnvironmentVariableIntValue(kChildHoldMs);
        if (holdMs > 0) {
            QThread::msleep(static_cast<unsigned long>(holdMs));
        } else {
            // Returns at end of input too, which is how closeWriteChannel() in the parent ends the
            // hold.
            std::string line;
            std::getline(std::cin, line);
        }
    }
    std::exit(0);
}

// Returns null if the child does not report "held" within ten seconds, so callers verify the
// pointer first. Zero for holdMs means holding until the input is closed.
std::unique_ptr<QProcess> startHolder(const QString& table, const QString& mode, int holdMs = 0) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildTable, table);
    environment.insert(kChildMode, mode);
    environment.insert(kChildHoldMs, QString::number(holdMs));
    child->setProcessEnvironment(environment);
    child->start(QCoreApplication::applicationFilePath(), {});
    if (!child->waitForReadyRead(10000) || !child->readLine().startsWith("held")) return nullptr;
    return child;
}

// Tries an opening and closes the table again at once, so a granted try leaves nothing held. Only
// a Locked error counts as a refusal; any other is rethrown and fails the test.
bool opens(const QString& path, OpenMode mode, LockRetry retry = kFewRetries) {
    try {
        Table table(path, {.mode = mode, .retry = retry});
        return true;
    } catch (const TableError& error) {
        if (error.kind() != TableErrorKind::Locked) throw;
        return false;
    }
}

} // namespace

class TestTableLock : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

public:
    // Runs before any test does, so a child exits here and never starts the tests itself.
    TestTableLock() { runAsChildIfAsked(); }

private slots:
    void init() { m_path = writeRows(m_dir.filePath("hab"), {{"m3", FieldType::Number, 8, 2}}, {{1.0}}); }

    void openingsInOneRun_data() {
        QTest::addColumn<OpenMode>("held");
        QTest::addColumn<OpenMode>("asked");
        QTest::addColumn<bool>("granted");
        QTest::newRow("shared beside shared") << OpenMode::Shared << OpenMode::Shared << true;
        QTest::newRow("exclusive beside shared") << OpenMode::Shared << OpenMode::Exclusive << false;
        QTest::newRow("shared beside exclusive") << OpenMode::Exclusive << OpenMode::Shared << false;
        QTest::newRow("exclusive beside exclusive") << OpenMode::Exclusive << OpenMode::Exclusive << false;
    }
    void openingsInOneRun() {
        QFETCH(OpenMode, held);
        QFETCH(OpenMode, asked);
        QFETCH(bool, granted);
        auto holder = std::make_unique<Table>(m_path, OpenOptions{.mode = held});
        QCOMPARE(opens(m_path, asked), granted);
        holder.reset();
        // The same request must pass once the holder is gone, which ties a refusal above to the
        // holder.
        QVERIFY(opens(m_path, asked));
    }

    void refusalSaysWhichTable() {
        Table holder(m_path, {.mode = OpenMode::Exclusive});
        try {
            Table second(m_path, {.retry = kFewRetries});
            QFAIL("opened");
        } catch (const TableError& error) {
            QCOMPARE(error.kind(), TableErrorKind::Locked);
            QCOMPARE(error.number(), 7002);
            QVERIFY2(error.message().contains(m_path), qPrintable(error.message()));
        }
        // Whole-table writes respect it as well.
        try {
            writeTable(m_path, TableData({{"m3", FieldType::Number, 8, 2}}), kFewRetries);
            QFAIL("replaced");
        } catch (const TableError& error) {
            QCOMPARE(error.kind(), TableErrorKind::Locked);
        }
    }

    void anotherProcessHolds_data() {
        QTest::addColumn<QString>("childMode");
        QTest::addColumn<OpenMode>("asked");
        QTest::addColumn<bool>("granted");
        QTest::newRow("shared there, exclusive here") << "shared" << OpenMode::Exclusive << false;
        QTest::newRow("exclusive there, shared here") << "exclusive" << OpenMode::Shared << false;
        QTest::newRow("shared there, shared here") << "shared" << OpenMode::Shared << true;
    }
    void anotherProcessHolds() {
        QFETCH(QString, childMode);
        QFETCH(OpenMode, asked);
        QFETCH(bool, granted);
        const std::unique_ptr<QProcess> child = startHolder(m_path, childMode);
        QVERIFY(child);
        QCOMPARE(opens(m_path, asked), granted);

        child->closeWriteChannel();
        QVERIFY(child->waitForFinished(10000));
        QCOMPARE(child->exitCode(), 0);
        // An exclusive opening tolerates no other holder, so this shows that the child's end
        // released the table.
        QVERIFY(opens(m_path, OpenMode::Exclusive));
    }

    void lockIsWaitedForThroughTheRetries() {
        const std::unique_ptr<QProcess> child = startHolder(m_path, "shared", 300);
        QVERIFY(child);
        QElapsedTimer waited;
        waited.start();
        QVERIFY(opens(m_path, OpenMode::Exclusive, LockRetry{}));
        // The child holds for 300 ms, but the clock starts only after "held" has been read, so
        // slightly less may remain; 100 ms leaves room for that and still rules out an immediate
        // grant.
        QVERIFY2(waited.elapsed() >= 100, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(child->waitForFinished(10000));
    }

    void writesWaitForAnotherProcessToRelease() {
        // While the other station holds the table exclusively nothing here can replace it;
        // once it ends, the write goes through.
        const std::unique_ptr<QProcess> child = startHolder(m_path, "exclusive");
        QVERIFY(child);
        const TableData replacement = tableRows({{"m3", FieldType::Number, 8, 2}}, {{2.0}, {3.0}});
        QVERIFY_THROWS_EXCEPTION(TableError, writeTable(m_path, replacement, kFewRetries));
        child->closeWriteChannel();
        QVERIFY(child->waitForFinished(10000));
        writeTable(m_path, replacement, kFewRetries);
        // The table began with the single value 1.0, so these two rows can only come from the
        // second write.
        QCOMPARE(columnOf(m_path, "m3"), (QVariantList{2.0, 3.0}));
    }
};

QTEST_GUILESS_MAIN(TestTableLock)
#include "tst_table_lock.moc"
