/*
 * Tests how a file name is looked up in a working folder and its search folders, ignoring case and
 * accepting backslashes. Each table row creates its own files in a fresh temporary folder, then
 * compares the one path found. The remaining tests cover absolute names and paths for files that
 * do not exist yet.
 */
#include "platform/paths/work_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;

namespace {

// Creates the missing parent folders first, since opening a file for writing does not. A failed
// QVERIFY returns from this helper alone; the calling test runs on with the failure recorded.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestWorkFolder : public QObject {
    Q_OBJECT
private slots:
    void searchPathOrder() {
        QCOMPARE(WorkFolder::searchFolders(), (QStringList{"prg", "form", "pdata", "data", "codeupdate"}));
    }

    // The first folder of the search path that holds the file wins; the working folder first.
    void findsAlongTheSearchPath_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("working folder first") << QStringList{"config.sup", "prg/config.sup"} << "config.sup"
                                              << "config.sup";
        // The files are created in the reverse of search order, so creation order cannot produce
        // the right answer: form comes before data and codeupdate in the list.
        QTest::newRow("earlier search folder wins")
            << QStringList{"codeupdate/a.ini", "data/a.ini", "form/a.ini"} << "a.ini"
            << "form/a.ini";
        QTest::newRow("last search folder") << QStringList{"codeupdate/b.ini"} << "b.ini"
                                            << "codeupdate/b.ini";
        QTest::newRow("file case differs") << QStringList{"CONFIG.SUP"} << "config.sup"
                                           << "CONFIG.SUP";
        QTest::newRow("folder case differs") << QStringList{"PData/Update.Dat"} << "update.dat"
                                             << "PData/Update.Dat";
        QTest::newRow("backslash subfolder") << QStringList{"excel/dataset.xlsx"} << "Excel\\DataSet.Xlsx"
                                             << "excel/dataset.xlsx";
        QTest::newRow("subfolder along the search path")
            << QStringList{"data/print/day.lay"} << "print\\day.lay"
            << "data/print/day.lay";
        // On a case-sensitive file system these are two files that both match when case is
        // ignored, so the exact match has to take precedence.
        QTest::newRow("exact spelling preferred") << QStringList{"A.TXT", "a.txt"} << "a.txt"
                                                  << "a.txt";
        QTest::newRow("Korean name") << QStringList{"data/통합관리.txt"} << "통합관리.txt"
                                     << "data/통합관리.txt";
        QTest::newRow("missing") << QStringList{"prg/other.sup"} << "config.sup"
                                 << "";
        // Creating config.sup/inner makes config.sup a folder in the working folder; the search
        // must pass over it and go on to data.
        QTest::newRow("a folder is not a file")
            << QStringList{"config.sup/inner", "data/config.sup"} << "config.sup"
            << "data/config.sup";
    }
    void findsAlongTheSearchPath() {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // A new folder for each row keeps one row's files from satisfying the next row's search.
        QTemporaryDir dir;
        for (const QString& file : files)
            touch(dir.filePath(file));
        const WorkFolder work(dir.path());
        // An empty expectation means not found. Passing it to filePath would give the temporary
        // folder's own path instead of an empty string.
        QCOMPARE(work.find(name), expected.isEmpty() ? QString() : dir.filePath(expected));
    }

    void absoluteNameTakenAsItStands() {
        QTemporaryDir dir;
        touch(dir.filePath("x.txt"));
        // The root is a different folder from the one holding x.txt, so the hit comes from the
        // absolute name. A missing absolute name still gives an empty result.
        const WorkFolder work(QDir::tempPath());
        QCOMPARE(work.find(dir.filePath("x.txt")), dir.filePath("x.txt"));
        QCOMPARE(work.find(dir.filePath("y.txt")), QString());
    }

    // A file to be created keeps the on-disk spelling of the folders that exist.
    void pathForANewFile() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("Excel");
        // The redundant "/./" must be gone from root().
        const WorkFolder work(dir.path() + "/./");
        QCOMPARE(work.root(), QDir::cleanPath(dir.path()));
        // EXCEL takes the spelling of the existing folder Excel, while new.xlsx, not on disk,
        // stays as given.
        QCOMPARE(work.path(u"EXCEL\\new.xlsx"), dir.filePath("Excel/new.xlsx"));
        QCOMPARE(work.path(u"SampleApp.ini"), dir.filePath("SampleApp.ini"));
        // Neither folder exists, so both names pass through; the trailing separator is kept.
        QCOMPARE(work.path(u"a\\b\\"), dir.filePath("a/b/"));
    }
};

QTEST_GUILESS_MAIN(TestWorkFolder)
#include "tst_work_folder.moc"
