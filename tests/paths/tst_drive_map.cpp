/*
 * Tests the translation of Windows paths into local ones, including drive letters, backslashes and
 * names whose case differs from the disk. initTestCase builds one folder tree that the
 * table-driven test then reads through a map with two configured drives. The last test writes
 * drive settings to an INI file, reads them back and feeds the result to a new map.
 */
#include "platform/paths/drive_map.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;

class TestDriveMap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_work.isValid() && m_elsewhere.isValid());
        QDir root(m_work.path());
        // The rows below ask for these names in another case, so the spelling created here is the
        // one the results must show.
        for (const char* folder :
             {"drives/c/excel", "drives/c/ZKQC/Mdbf", "drives/c/통합관리", "plantd/Util_Pro", "PDATA"})
            QVERIFY(root.mkpath(folder));
        QFile marker(root.filePath("drives/c/통합관리/ks.$$$"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }

    // Expected paths are under the working folder; "@" stands for the absolute g folder.
    void resolves_data() {
        QTest::addColumn<QString>("windowsPath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("drive folder") << "c:\\excel"
                                      << "drives/c/excel";
        QTest::newRow("other case, trailing backslash") << "C:\\EXCEL\\"
                                                        << "drives/c/excel/";
        QTest::newRow("mixed case on disk") << "c:\\zkqc\\mdbf\\"
                                            << "drives/c/ZKQC/Mdbf/";
        QTest::newRow("Korean folder, file case") << "c:\\통합관리\\KS.$$$"
                                                  << "drives/c/통합관리/ks.$$$";
        // Util_Pro exists and takes its disk spelling; zkchul and bp1 do not, so they keep the
        // spelling given. The trailing backslash survives as a slash.
        QTest::newRow("drive from the settings") << QString("D:") + "\\" + "util_pro\\zkchul\\bp1\\"
                                                 << "plantd/Util_Pro/zkchul/bp1/";
        QTest::newRow("bare drive") << "D:"
                                    << "plantd";
        // Drive e has neither a setting nor a folder, yet still yields a path, under drives/e.
        QTest::newRow("drive without a folder yet") << "e:\\new\\file.txt"
                                                    << "drives/e/new/file.txt";
        // With no separator after the colon, the path still starts at the drive's top folder.
        QTest::newRow("drive-relative") << "c:excel"
                                        << "drives/c/excel";
        QTest::newRow("rooted without drive") << "\\excel\\a.txt"
                                              << "drives/c/excel/a.txt";
        QTest::newRow("forward slashes") << "c:/ZKQC/mdbf"
                                         << "drives/c/ZKQC/Mdbf";
        // No drive and no leading separator: the path starts at the working folder itself, not
        // under drives/c.
        QTest::newRow("relative") << "pdata\\DS240305.DBF"
                                  << "PDATA/DS240305.DBF";
        QTest::newRow("absolute settings folder") << "g:\\x\\y.txt"
                                                  << "@/x/y.txt";
    }
    void resolves() {
        QFETCH(QString, windowsPath);
        QFETCH(QString, expected);
        // The keys differ in case from the rows: u'd' must serve "D:" and u'G' must serve "g:".
        // The relative "plantd" lands under the working folder, while the absolute folder is used
        // as it is.
        const DriveMap map(WorkFolder(m_work.path()), {{u'd', "plantd"}, {u'G', m_elsewhere.path()}});
        const QString want =
            expected.startsWith('@') ? m_elsewhere.path() + expected.mid(1) : m_work.filePath(expected);
        QCOMPARE(map.local(windowsPath), want);
    }

    void localAbsolutePathUnchanged() {
        const DriveMap map{WorkFolder(m_work.path())};
        // A leading forward slash marks a local path, so even the backslash inside it stays; a
        // leading backslash, as in the rooted row above, means drive c.
        QCOMPARE(map.local(u"/var/tmp/Some\\Name"), QStringLiteral("/var/tmp/Some\\Name"));
    }

    void readsTheDrivesGroup() {
        const QString file = m_elsewhere.filePath("tovrel.ini");
        {
            // The inner scope ends this writer, whose destructor saves pending changes before the
            // second QSettings reads the file.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue("drives/c", "cdrive");
            settings.setValue("drives/D", m_elsewhere.path());
            settings.setValue("drives/xy", "ignored");
            settings.setValue("plant/company_name", "ignored");
        }
        QSettings settings(file, QSettings::IniFormat);
        const DriveMap::Drives drives = DriveMap::readDrives(settings);
        // Comparing the whole map also proves that the two-letter key and the key outside the
        // drives group were dropped, and that D came back as lower-case d.
        QCOMPARE(drives, (DriveMap::Drives{{u'c', "cdrive"}, {u'd', m_elsewhere.path()}}));
        const DriveMap map(WorkFolder(m_work.path()), drives);
        QCOMPARE(map.driveFolder(u'C'), m_work.filePath("cdrive"));
        QCOMPARE(map.driveFolder(u'd'), m_elsewhere.path());
        QCOMPARE(map.driveFolder(u'g'), m_work.filePath("drives/g"));
    }

private:
    QTemporaryDir m_work;
    QTemporaryDir m_elsewhere;
};

QTEST_GUILESS_MAIN(TestDriveMap)
#include "tst_drive_map.moc"
