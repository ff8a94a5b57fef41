#include "shell/update_check.h"

#include "platform/core/clock.h"
#include "platform/paths/work_folder.h"
#include "platform/text/cp949.h"
#include "shell/ini_file.h"
#include "shell/program_launcher.h"
#include "shell/update_source.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tovrel;
using tovrel::test::ScriptedDialogs;
using tovrel::test::Shown;

namespace {

// Text, title and icon are compared together, so a change to one of them in the program fails the
// tests that expect this message.
const Shown kUpdateMessage{"프로그램 업데이트가 있습니다.", "자동업데이트", Icon::None};

// Answers with a number set by the test, where 0 stands for nothing published. It keeps the
// arguments of the last call only, as each call replaces them.
class FixedSource final : public UpdateSource {
public:
    double published = 0;
    QStringList asked;
    double publishedVersion(const QString& address, const QString& versionType,
                            const QString& executable) override {
        asked = {address, versionType, executable};
        return published;
    }
};

// Starts no process. Programs are appended, so a second launch would show as a second entry, and
// the attempt is recorded even when starts is false and the launch counts as failed.
class RecordingLauncher final : public ProgramLauncher {
public:
    bool starts = true;
    QStringList started;
    QString workingFolder;
    bool startDetached(const QString& program, const QString& folder) override {
        started.append(program);
        workingFolder = folder;
        return starts;
    }
};

// Makes missing parent folders first, which lets a test write prg/sampleapp.INI directly. The file
// is closed and its bytes flushed when the function returns, before the code under test opens it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The members are shared by the tests and hold the state of one simulated machine, on which a test
// may play several starts in a row.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The folder is made anew before the work folder is
    // built from its path, and the updater is put in place, so tests that need it absent remove it
    // themselves.
    void init() {
        m_dir.emplace();
        m_work.emplace(m_dir->path());
        m_dialogs.clear();
        m_source = FixedSource{};
        m_launcher = RecordingLauncher{};
        m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(7, 30)));
        writeFile(m_dir->filePath("appupdate.exe"), "#!/bin/sh\n");
    }

    // "Version" is a number compared at the two decimals it is written with; a missing or
    // non-numeric record is 0.
    void updatesWhenTheNumberDiffers_data() {
        QTest::addColumn<QByteArray>("version"); // the "Version=" line of SampleApp.ini, or none
        QTest::addColumn<double>("published");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("recorded"); // "Version" afterwards; empty for no key
        // Equal as numbers though written differently, so no update follows and the record keeps
        // its own spelling, as the "1.5" row below shows too.
        QTest::newRow("1.50 is 1.5") << QByteArray("Version=1.50") << 1.5 << false << "1.50";
        QTest::newRow("blanks and one decimal") << QByteArray("Version= 1.5") << 1.5 << false << "1.5";
        QTest::newRow("no record, 2.0 published") << QByteArray() << 2.0 << true << "2.00";
        QTest::newRow("newer") << QByteArray("Version=1.49") << 1.5 << true << "1.50";
        QTest::newRow("older is also different") << QByteArray("Version=2.10") << 2.0 << true << "2.00";
        QTest::newRow("not a number") << QByteArray("Version=abc") << 1.25 << true << "1.25";
        // A half in the third decimal goes up: 1.505 is recorded as 1.51. In the next row 1.504
        // comes to 1.50, equals the record and offers nothing.
        QTest::newRow("written half away") << QByteArray("Version=1.00") << 1.505 << true << "1.51";
        QTest::newRow("same at two decimals") << QByteArray("Version=1.50") << 1.504 << false << "1.50";
        // 0 differs from 1.50 but means that no version was found, so it must not count as an
        // update. Without a record no key is made either.
        QTest::newRow("nothing published") << QByteArray("Version=1.50") << 0.0 << false << "1.50";
        QTest::newRow("nothing published, no record") << QByteArray() << 0.0 << false << "";
    }
    void updatesWhenTheNumberDiffers() {
        QFETCH(QByteArray, version);
        QFETCH(double, published);
        QFETCH(bool, update);
        QFETCH(QString, recorded);
        writeFile(iniPath(), "[Main]\r\nVersionUpdateUrl=http://host/version.ini\r\n" +
                                 (version.isEmpty() ? QByteArray() : version + "\r\n"));
        m_source.published = published;

        const UpdateOutcome outcome = sampleappmain(check());

        // The address comes from the file; "N" and the program's name do not, as the file has no
        // entry for them.
        QCOMPARE(m_source.asked, (QStringList{"http://host/version.ini", "N", "tovrel.exe"}));
        QCOMPARE(outcome, update ? UpdateOutcome::EndApplication : UpdateOutcome::GoOn);
        // Comparing whole lists also proves that without an update nothing is shown or started,
        // and that an update does each exactly once.
        QCOMPARE(m_dialogs.shown(), update ? QList<Shown>{kUpdateMessage} : QList<Shown>{});
        QCOMPARE(m_launcher.started, update ? QStringList{m_dir->filePath("appupdate.exe")} : QStringList{});
        const IniFile ini = IniFile::load(iniPath());
        // A missing key also reads as an empty value, so its presence is checked separately.
        QCOMPARE(ini.contains(u"Main", u"Version"), !recorded.isEmpty());
        QCOMPARE(ini.value(u"Main", u"Version"), recorded);
        QCOMPARE(ini.value(u"Main", u"LastVersionCheck"), "2024.03.05");
    }

    void updaterStartsFromTheWorkingFolder() {
        // There is no INI file yet, so the record counts as 0 and differs from 2.0.
        m_source.published = 2.0;
        QCOMPARE(checkfornewversion(check()), UpdateOutcome::EndApplication);
        QCOMPARE(m_launcher.workingFolder, m_dir->path());
    }

    void updaterWithoutExtension() {
        // Walks through three states of the folder: no updater gives an empty path, one without
        // extension is found despite its capital letters, and when both are there appupdate.exe is
        // preferred.
        QVERIFY(QFile::remove(m_dir->filePath("appupdate.exe")));
        QCOMPARE(findUpdater(*m_work), QString());
        writeFile(m_dir->filePath("AppUpdate"), "#!/bin/sh\n");
        QCOMPARE(findUpdater(*m_work), m_dir->filePath("AppUpdate"));
        writeFile(m_dir->filePath("appupdate.exe"), "#!/bin/sh\n");
        QCOMPARE(findUpdater(*m_work), m_dir->filePath("appupdate.exe"));
    }

    // Without a running updater nothing is updated: the old record comes back so that the
    // update is offered again, and the start goes on.
    void updaterThatCannotStart_data() {
        QTest::addColumn<bool>("updaterPresent");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("no updater, recorded") << false << QByteArray("Version=1.00");
        QTest::newRow("no updater, no record") << false << QByteArray();
        QTest::newRow("updater fails to start") << true << QByteArray("Version=1.00");
    }
    void updaterThatCannotStart() {
        QFETCH(bool, updaterPresent);
        QFETCH(QByteArray, version);
        if (!updaterPresent) QVERIFY(QFile::remove(m_dir->filePath("appupdate.exe")));
        m_launcher.starts = false;
        writeFile(iniPath(), "[Main]\n" + version + "\n");
        m_source.published = 2.0;

        QCOMPARE(checkfornewversion(check()), UpdateOutcome::GoOn);
        // The message comes before the attempt to start, so it is shown even though the start then
        // fails or no updater is found.
        QCOMPARE(m_dialogs.shown(), QList<Shown>{kUpdateMessage});
        const IniFile ini = IniFile::load(iniPath());
        // Restoring means the state from before: 1.00 returns where it stood, and without an
        // earlier record the key is removed again, not left empty.
        QCOMPARE(ini.contains(u"Main", u"Version"), !version.isEmpty());
        QCOMPARE(ini.value(u"Main", u"Version"), version.isEmpty() ? QString() : "1.00");
    }

    // A record that cannot be kept would start the updater at every start.
    void unrecordableVersionStartsNoUpdater() {
        // The folder occupies the file's name, so the version cannot be saved. Recording therefore
        // has to come before the message and the launch; the empty lists below check that order.
        QVERIFY(QDir(m_dir->path()).mkdir("SampleApp.ini")); // a folder where the file should be
        m_source.published = 2.0;
        QCOMPARE(sampleappmain(check()), UpdateOutcome::GoOn);
        QVERIFY(m_dialogs.shown().isEmpty());
        QVERIFY(m_launcher.started.isEmpty());
    }

    void lastCheckIsTodayAtEveryStart() {
        sampleappmain(check()); // no SampleApp.ini yet: it is made
        QCOMPARE(IniFile::load(iniPath()).value(u"Main", u"LastVersionCheck"), "2024.03.05");
        // Less than a day later, but past midnight: the calendar date counts, not the hours since
        // the last check.
        m_clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 5)));
        m_source.published = 3.0;
        sampleappmain(check());
        QCOMPARE(IniFile::load(iniPath()).value(u"Main", u"LastVersionCheck"), "2024.03.06");
        QCOMPARE(IniFile::load(iniPath()).value(u"Main", u"Version"), "3.00");
    }

    // A second start on the same day finds its date there and leaves the file as it was (a
    // save would replace it with a new file).
    void sameDayStartLeavesTheFile() {
        // The inode number identifies the file itself and not its content, so a save that replaces
        // the file changes it even when the text stays the same. 0 marks a file that could not be
        // read.
        const auto fileId = [this] {
            struct stat info {};
            return ::stat(QFile::encodeName(iniPath()).constData(), &info) == 0 ? info.st_ino : ino_t{0};
        };
        sampleappmain(check());
        const ino_t first = fileId();
        QVERIFY(first != 0);
        sampleappmain(check());
        QCOMPARE(fileId(), first);
        // The counter-check: on a new day the file is saved and its number changes, which shows
        // that the comparison above can notice a save.
        m_clock.set(QDateTime(QDate(2024, 3, 6), QTime(0, 5)));
        sampleappmain(check());
        QVERIFY(fileId() != first);
        QCOMPARE(IniFile::load(iniPath()).value(u"Main", u"LastVersionCheck"), "2024.03.06");
    }

    void iniFoundAlongTheSearchPath() {
        // The file lies in a subfolder and its name differs in case. It must be found and updated
        // where it is, with no second one made in the main folder.
        writeFile(m_dir->filePath("prg/sampleapp.INI"), "[Main]\nVersion=1.50\n");
        m_source.published = 1.5;
        sampleappmain(check());
        QVERIFY(!QFile::exists(iniPath()));
        QCOMPARE(IniFile::load(m_dir->filePath("prg/sampleapp.INI")).value(u"Main", u"LastVersionCheck"),
                 "2024.03.05");
    }

    void noticeShownOnceAndErased() {
        // Encoded as CP949, the form in which the program reads the notice.
        writeFile(m_dir->filePath("update.dat"), toCp949("업데이트가 끝났습니다.\r\n버전 2.00"));
        QCOMPARE(sampleappmain(check()), UpdateOutcome::GoOn);
        // The shown text ends in a carriage return that the file does not have, and the comparison
        // is exact, so it belongs to the expected text.
        QCOMPARE(m_dialogs.shown(),
                 (QList<Shown>{{"업데이트가 끝났습니다.\r\n버전 2.00\r", "누베온", Icon::Information}}));
        QVERIFY(!QFile::exists(m_dir->filePath("update.dat")));
        // Empties the list so that the next check sees only what the second start shows.
        m_dialogs.clear();
        sampleappmain(check());
        QVERIFY(m_dialogs.shown().isEmpty());
    }

    void emptyNoticeIsErasedUnshown() {
        // The name is in capitals, so the notice file is found regardless of case. With no text
        // there is nothing to show, but the file must still go.
        writeFile(m_dir->filePath("UPDATE.DAT"), {});
        sampleappmain(check());
        QVERIFY(m_dialogs.shown().isEmpty());
        QVERIFY(!QFile::exists(m_dir->filePath("UPDATE.DAT")));
    }

    // The run ends for the updater; the notice waits for the next start.
    void noticeWaitsWhileTheUpdaterRuns() {
        writeFile(m_dir->filePath("update.dat"), "done");
        m_source.published = 2.0;
        // The version check comes first and ends the run, so the notice is neither shown nor
        // erased.
        QCOMPARE(sampleappmain(check()), UpdateOutcome::EndApplication);
        QCOMPARE(m_dialogs.shown(), QList<Shown>{kUpdateMessage});
        QVERIFY(QFile::exists(m_dir->filePath("update.dat")));
    }

private:
    QString iniPath() const { return m_dir->filePath("SampleApp.ini"); }
    UpdateCheck check() { return {*m_work, m_dialogs, m_clock, m_source, m_launcher}; }

    // Optional so that init can build a new one for each test. The work folder is declared after
    // the directory it was built from and so is destroyed before it.
    std::optional<QTemporaryDir> m_dir;
    std::optional<WorkFolder> m_work;
    ScriptedDialogs m_dialogs;
    // Holds no valid time until init sets it.
    FixedClock m_clock{QDateTime()};
    FixedSource m_source;
    RecordingLauncher m_launcher;
};

// Scripted dialogs take the place of windows, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
