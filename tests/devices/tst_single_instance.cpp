#include "platform/devices/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <string>

using namespace tovrel;
using Result = SingleInstance::Result;

namespace {

const char* const kHoldLock = "--hold-lock";

// Child mode: another copy of the program that takes the lock, says so, and holds it until
// its standard input closes (or it is killed).
int holdLock(const QString& folder) {
    SingleInstance lock(folder);
    std::cout << (lock.acquire() == Result::Acquired ? "acquired" : "refused") << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

// Starts a child that holds the lock in `folder`; false when it did not get it.
bool startHolder(QProcess& child, const QString& folder) {
    child.start(QCoreApplication::applicationFilePath(), {kHoldLock, folder});
    if (!child.waitForStarted() || !child.waitForReadyRead(10000)) return false;
    return child.readLine().trimmed() == "acquired";
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        QProcess first;
        QVERIFY(startHolder(first, dir.path()));

        SingleInstance second(dir.path());
        QCOMPARE(second.acquire(), Result::HeldByAnother);
        QVERIFY(!second.held());

        // A copy that has run for days still holds it: age is no sign of a dead holder.
        QFile lockFile(dir.filePath("keloDONGsys.lock"));
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                     QFileDevice::FileModificationTime));
        lockFile.close();
        QCOMPARE(second.acquire(), Result::HeldByAnother);

        first.closeWriteChannel();
        QVERIFY(first.waitForFinished());
        QCOMPARE(second.acquire(), Result::Acquired);
        QVERIFY(second.held());
    }

    void lockOfACrashedCopyDoesNotBlock() {
        QTemporaryDir dir;
        QProcess crashed;
        QVERIFY(startHolder(crashed, dir.path()));
        crashed.kill();
        QVERIFY(crashed.waitForFinished());
        QVERIFY(QFile::exists(dir.filePath("keloDONGsys.lock")));

        SingleInstance next(dir.path());
        QCOMPARE(next.acquire(), Result::Acquired);

        // And the new holder is respected in its turn.
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {kHoldLock, dir.path()});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine().trimmed(), "refused");
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished());
    }

    // Within one process a second object does not share the lock either.
    void heldUntilTheObjectDies() {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QCOMPARE(first.acquire(), Result::Acquired);
            QCOMPARE(first.acquire(), Result::Acquired);
            SingleInstance second(dir.path());
            QCOMPARE(second.acquire(), Result::HeldByAnother);
        }
        QVERIFY(!QFile::exists(dir.filePath("keloDONGsys.lock")));
        SingleInstance later(dir.path());
        QCOMPARE(later.acquire(), Result::Acquired);
    }

    void unusableFolderIsNotAnotherCopy() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        SingleInstance lock(dir.filePath("not-a-folder/locks"));
        QCOMPARE(lock.acquire(), Result::Unavailable);
    }

    void missingFolderIsMade() {
        QTemporaryDir dir;
        SingleInstance lock(dir.filePath("run/tovrel"));
        QCOMPARE(lock.acquire(), Result::Acquired);
        QVERIFY(!SingleInstance::defaultLockFolder().isEmpty());
    }
};

// A main of our own: the same executable also serves as the other copy of the program.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kHoldLock) == 0) return holdLock(QString::fromLocal8Bit(argv[2]));
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
