/*
 * Pins down how IniFile reads, edits and saves settings text. Most tests parse bytes in memory,
 * look values up or change them, and compare the whole byte result, so a lost comment, line end or
 * encoding shows as a failure. The last test goes through the disk, in a temporary folder that is
 * removed afterwards.
 */
#include "shell/ini_file.h"

#include "platform/text/cp949.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void reads_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Main"
                               << "Version"
                               << "1.50";
        QTest::newRow("any case") << "MAIN"
                                  << "version"
                                  << "1.50";
        QTest::newRow("blanks around") << "Main"
                                       << "VersionUpdateUrl"
                                       << "http://host/v.ini";
        QTest::newRow("quotes dropped") << "Main"
                                        << "Quoted"
                                        << " a b ";
        QTest::newRow("empty value") << "Main"
                                     << "Empty"
                                     << "";
        // The text holds both [Other] and [other]; names match without regard to case, and the
        // first of the two answers.
        QTest::newRow("first section of a name") << "Other"
                                                 << "k"
                                                 << "first";
        // Comments take a line of their own: what follows a value is part of it.
        QTest::newRow("no comment after a value") << "Main"
                                                  << "Folder"
                                                  << "drives/c   ; note #2";
        QTest::newRow("comment is no key") << "Main"
                                           << ";Hidden"
                                           << "";
        // k exists under the other sections only; a search that ran past the end of [Main] would
        // find it.
        QTest::newRow("key of another section") << "Main"
                                                << "k"
                                                << "";
        QTest::newRow("missing section") << "None"
                                         << "Version"
                                         << "";
    }
    void reads() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const IniFile ini =
            IniFile::parse("; comment\r\n[Main]\r\nVersion=1.50\r\n  VersionUpdateUrl =  http://host/v.ini  "
                           "\r\nQuoted=\" a b \"\r\nEmpty=\r\n;Hidden=x\r\nFolder = drives/c   ; note "
                           "#2\r\n\r\n[Other]\r\nk=first\r\n"
                           "[other]\r\nk=second\r\n");
        // value gives an empty string for a missing key or section just as for an empty value, so
        // its result alone cannot tell these cases apart.
        QCOMPARE(ini.value(section, key), expected);
    }

    // Everything that is not set stays as it was, byte for byte: comments, blank lines,
    // spacing, CR LF, and Korean text in code page 949 (which QSettings would re-encode).
    void writesInPlaceKeepingTheRest() {
        const QByteArray before = "; " + toCp949("자동업데이트 설정") +
                                  "\r\n[Main]\r\nVersion = 1.50\r\n"
                                  "VersionUpdateUrl=file:v.ini\r\n\r\n[Plant]\r\nname=" +
                                  toCp949("통합관리") + "\r\n";
        IniFile ini = IniFile::parse(before);
        QCOMPARE(ini.value(u"Plant", u"name"), QStringLiteral("통합관리"));
        // Both names differ in case from the file's; the entry is still found, and its own
        // spelling and the blanks around = stay.
        ini.setValue(u"main", u"VERSION", "2.00");
        // A new key goes behind the last entry of its section, ahead of the blank line that parts
        // it from [Plant].
        ini.setValue(u"Main", u"LastVersionCheck", "2024.03.05");
        ini.setValue(u"Plant", u"unit", QStringLiteral("호기"));
        QCOMPARE(ini.bytes(),
                 "; " + toCp949("자동업데이트 설정") +
                     "\r\n[Main]\r\nVersion = 2.00\r\n"
                     "VersionUpdateUrl=file:v.ini\r\nLastVersionCheck=2024.03.05\r\n\r\n[Plant]\r\nname=" +
                     toCp949("통합관리") + "\r\nunit=" + toCp949("호기") + "\r\n");
    }

    void utf8FileStaysUtf8() {
        // The three leading bytes are the UTF-8 byte order mark. It has to be written back, and
        // the new value encoded as UTF-8 rather than code page 949.
        IniFile ini = IniFile::parse("\xEF\xBB\xBF[Plant]\nname=" + QStringLiteral("통합").toUtf8());
        QCOMPARE(ini.value(u"Plant", u"name"), QStringLiteral("통합"));
        ini.setValue(u"Plant", u"name", QStringLiteral("관리"));
        QCOMPARE(ini.bytes(),
                 "\xEF\xBB\xBF[Plant]\nname=" + QStringLiteral("관리").toUtf8()); // no line end added
    }

    void newSectionAndNewFile() {
        // An empty file has no line end to follow, so new lines get LF; the CR LF file below
        // passes its own on, with a blank line ahead of the new section.
        IniFile empty;
        empty.setValue(u"Main", u"LastVersionCheck", "2024.03.05");
        QCOMPARE(empty.bytes(), QByteArray("[Main]\nLastVersionCheck=2024.03.05\n"));

        IniFile other = IniFile::parse("[Other]\r\nk=v\r\n");
        other.setValue(u"Main", u"Version", "1.00");
        QCOMPARE(other.bytes(), QByteArray("[Other]\r\nk=v\r\n\r\n[Main]\r\nVersion=1.00\r\n"));
    }

    void valueCannotAddLines() {
        IniFile ini;
        // \r and \n each turn into one blank, so CR LF leaves two blanks after 1.00 and the lone
        // \n leaves one before x=1.
        ini.setValue(u"Main", u"Version", "1.00\r\n[Evil]\nx=1");
        QCOMPARE(ini.bytes(), QByteArray("[Main]\nVersion=1.00  [Evil] x=1\n"));
        QVERIFY(!ini.contains(u"Evil", u"x"));
    }

    void removes() {
        IniFile ini = IniFile::parse("[Main]\nVersion=1\nOther=2\n");
        ini.remove(u"Main", u"version");
        QVERIFY(!ini.contains(u"Main", u"Version"));
        QCOMPARE(ini.bytes(), QByteArray("[Main]\nOther=2\n"));
    }

    void savesKeepingPermissions() {
        QTemporaryDir dir;
        const QString path = dir.filePath("SampleApp.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Main]\nVersion=1\n");
        file.close();
        // Owner-only rights are set before the save, so a save that left the file with default
        // rights would show below.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        IniFile ini = IniFile::load(path);
        ini.setValue(u"Main", u"Version", "2.00");
        QVERIFY(ini.save(path));
        QCOMPARE(IniFile::load(path).value(u"Main", u"Version"), "2.00");
        // Qt reports the owner's rights a second time as the current user's, hence the two User
        // flags.
        QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser);
        // A missing folder makes save return false, while loading a missing file gives an IniFile
        // without the key, not an error.
        QVERIFY(!ini.save(dir.filePath("missing/SampleApp.ini")));
        QVERIFY(!IniFile::load(dir.filePath("missing.ini")).contains(u"Main", u"Version"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
