#include "printpipe/marker_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tovrel::printpipe;

namespace {

void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// The folder's modification time an hour back: a listing of it is taken as settled.
void ageFolder(const QString& folder) {
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
    const struct timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec - 3600, info.st_mtim.tv_nsec}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
}

} // namespace

class TestMarkerFile : public QObject {
    Q_OBJECT

private slots:
    // The marker in any letter case, seen as soon as it comes or goes, whether the folder
    // changed just now or its last listing was settled long ago.
    void followsTheFolder_data() {
        QTest::addColumn<bool>("settled");
        QTest::newRow("changed just now") << false;
        QTest::newRow("listing settled") << true;
    }
    void followsTheFolder() {
        QFETCH(bool, settled);
        const QTemporaryDir dir;
        const QString folder = dir.path();
        touch(folder + QStringLiteral("/other.txt"));
        MarkerFile marker(folder, QStringLiteral("ws2.bat"));
        const auto check = [&](bool expected) {
            if (settled) ageFolder(folder);
            QCOMPARE(marker.exists(), expected);
            QCOMPARE(marker.exists(), expected); // asked again without a change
        };
        check(false);
        touch(folder + QStringLiteral("/WS2.BAT"));
        check(true);
        QVERIFY(QFile::remove(folder + QStringLiteral("/WS2.BAT")));
        check(false);
        touch(folder + QStringLiteral("/ws2.bat"));
        check(true);
        QVERIFY(QFile::rename(folder + QStringLiteral("/ws2.bat"), folder + QStringLiteral("/ws3.bat")));
        check(false);
        // A spelling found only in the folder's listing.
        touch(folder + QStringLiteral("/Ws2.Bat"));
        check(true);
        QVERIFY(QFile::remove(folder + QStringLiteral("/Ws2.Bat")));
        check(false);
    }

    // A name with letters beyond ASCII is matched as text in any case.
    void findsANameBeyondAscii() {
        const QTemporaryDir dir;
        touch(dir.path() + QStringLiteral("/ÉTAT.BAT"));
        QVERIFY(MarkerFile(dir.path(), QStringLiteral("état.bat")).exists());
        QVERIFY(!MarkerFile(dir.path(), QStringLiteral("etat.bat")).exists());
    }

    void missingFolderHoldsNoMarker() {
        const QTemporaryDir dir;
        QVERIFY(!MarkerFile(dir.path() + QStringLiteral("/gone"), QStringLiteral("ws2.bat")).exists());
    }
};

QTEST_GUILESS_MAIN(TestMarkerFile)
#include "tst_marker_file.moc"
