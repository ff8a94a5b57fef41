/*
 * Checks that writeWholeFile and IniFile::save either replace a file completely or leave it
 * untouched. A FileSizeLimit makes the write fail part-way; the old content, the error text and
 * the folder listing are then examined. An empty error string means success.
 */
#include "platform/localtable/atomic_file.h"
#include "shell/ini_file.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using tovrel::test::FileSizeLimit;

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class TestWholeFileWrite : public QObject {
    Q_OBJECT

private slots:
    // A write that the disk refuses half-way never replaces the file: the old content
    // stays, the reason names the file, and no temporary file is left beside it. The same
    // holds for an INI file's save.
    void refusedWriteKeepsTheOldFile_data() {
        QTest::addColumn<bool>("ini");
        QTest::newRow("whole-file write") << false;
        QTest::newRow("INI file save") << true;
    }
    void refusedWriteKeepsTheOldFile() {
        QFETCH(bool, ini);
        QTemporaryDir dir;
        const QString path = dir.filePath(ini ? "SampleApp.ini" : "pipeline_spool.json");
        const QByteArray old = "[Main]\nVersion=1.00\n";
        QCOMPARE(localtable::writeWholeFile(path, old), QString());
        QCOMPARE(contentOf(path), old);

        const QByteArray big(64 * 1024, 'x');
        QString error;
        {
            // 64 KiB against a limit of 16 KiB, so the write starts and then fails. The limit ends
            // with this block, which lets the last write below succeed with the same data.
            const FileSizeLimit limit(16 * 1024);
            if (ini) {
                IniFile file = IniFile::load(path);
                file.setValue(u"Main", u"Note", QString::fromLatin1(big));
                QVERIFY(!file.save(path, &error));
            } else {
                error = localtable::writeWholeFile(path, big);
            }
        }
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(contentOf(path), old);
        // Listed with hidden files, so a leftover temporary would show as a second entry.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});

        QCOMPARE(localtable::writeWholeFile(path, big), QString());
        QCOMPARE(contentOf(path), big);
    }

    // A folder that does not exist is reported in the returned text, which has to name the file.
    void missingFolderIsSaid() {
        QTemporaryDir dir;
        const QString error = localtable::writeWholeFile(dir.filePath("none/file.json"), "[]");
        QVERIFY2(error.contains("none/file.json"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestWholeFileWrite)
#include "tst_whole_file_write.moc"
