/*
 * Writes small settings files into temporary folders, loads them with a controlled environment and
 * compares the resulting values or the error text. A load gives either settings or an error, so
 * the tests check that settings are present before they read them. The same loader also judges
 * files made by the writer, which ties the two together: what is written must have permissions the
 * loader accepts and values it reads back the same. Permissions therefore matter in the tests
 * about values too, and the helper sets them to owner only unless told otherwise.
 */
#include "shell/run_state.h"
#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovrel;

namespace {

// Mode 0600 in Unix terms, the widest access that the loader accepts in these tests.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Replaces the settings file in the folder with the given bytes. A failed check in here is
// recorded but returns only from this helper, so the calling test still runs on.
void writeIni(const QString& folder, const QByteArray& text,
              QFileDevice::Permissions permissions = ownerOnly) {
    QFile file(QDir(folder).filePath(settingsFileName));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // Set explicitly after writing, because a new file gets its permissions from the umask, and a
    // group-readable result would make the loader refuse it.
    QVERIFY(file.setPermissions(permissions));
}

// An empty environment keeps variables of the machine that runs the tests, such as
// TOVREL_QC_PASSWORD, from replacing values of the file.
QProcessEnvironment noVariables() {
    return QProcessEnvironment();
}

} // namespace

// Tests with a data slot run once for each of its rows. Each test makes its own temporary folder,
// so no settings file carries over from one to the next.
class tst_Settings : public QObject {
    Q_OBJECT

private slots:
    void missingFileGivesDefaults() {
        QTemporaryDir work;
        const SettingsResult result = loadSettings(work.path(), noVariables());
        // Stops here with the loader's own message if there are no settings; the dereference below
        // relies on it.
        QVERIFY2(result.settings, qPrintable(result.error));
        const Settings& s = *result.settings;
        QCOMPARE(s.backend, DatabaseBackend::Sqlite);
        QCOMPARE(s.qc.driver, QStringLiteral("SQL Server"));
        // Defaults are stored relative and resolved against the work folder only on request: the
        // field holds data/qc.sqlite and absolutePath puts the folder in front. The panel2 check
        // below reads the field itself and so sees the relative form.
        QCOMPARE(s.absolutePath(s.qc.sqlite), QDir(work.path()).filePath(QStringLiteral("data/qc.sqlite")));
        QCOMPARE(s.absolutePath(s.silo.sqlite),
                 QDir(work.path()).filePath(QStringLiteral("data/silo.sqlite")));
        QCOMPARE(s.panel2.sqlite, QStringLiteral("data/panel2.sqlite"));
        QCOMPARE(s.driveMap().driveFolder(u'g'), QDir(work.path()).filePath(QStringLiteral("drives/g")));
        QVERIFY(s.printer.port.isEmpty());
        // Without a setting the speed is absent, not 0, so a reader can tell "not set" from a
        // number.
        QVERIFY(!s.printer.baud);
        QVERIFY(!s.customerPrints);
        QCOMPARE(s.pipelineWatch.silentMinutes, 30);
        QCOMPARE(s.pipelineWatch.workFrom, QTime(7, 0));
        QCOMPARE(s.pipelineWatch.workTo, QTime(19, 0));
        // Loading alone must not leave a file behind; creating one is the writer's task.
        QVERIFY(!QFile::exists(QDir(work.path()).filePath(settingsFileName)));
    }

    // A hand-written file as a plant writes it: a port after a comma without quotes, a
    // Korean company name, a drive of its own.
    void readsHandWrittenFile() {
        QTemporaryDir work;
        // The values are chosen for what a simple INI reader would damage: a comma without quotes,
        // a semicolon inside quotes, a backslash before a name, mixed case in On and Hardware, and
        // blanks around the dash of the working hours.
        writeIni(work.path(),
                 "[database]\nbackend = odbc\n"
                 "[qc]\nserver = 10.0.0.5,1433\ndatabase = plantqc\nuser = sa\npassword = \"pa;ss,w}rd\"\n"
                 "[silo]\nserver = 10.0.0.6\\SILO\ndriver = FreeTDS\nsqlite = /srv/silo.sqlite\n"
                 "[plant]\ncompany_name = 한빛레미콘\n"
                 "[panel]\ncustomer_prints = On\n"
                 "[status]\nsilent_minutes = 45\nworking_hours = 05:30 - 22:00\n"
                 "[drives]\nd = /srv/plant-d\n"
                 "[printer]\nport = /dev/ttyS1\nbaud = 9600\nparity = none\nflowcontrol = Hardware\nlpt = "
                 "lpr -P plant\n");
        const SettingsResult result = loadSettings(work.path(), noVariables());
        QVERIFY2(result.settings, qPrintable(result.error));
        const Settings& s = *result.settings;
        QCOMPARE(s.backend, DatabaseBackend::Odbc);
        QCOMPARE(s.qc.server, QStringLiteral("10.0.0.5,1433"));
        QCOMPARE(s.qc.database, QStringLiteral("plantqc"));
        // The quotes around the value are gone, and the semicolon inside them did not start a
        // comment.
        QCOMPARE(s.qc.password, QStringLiteral("pa;ss,w}rd"));
        // The file has a single backslash, doubled only for C++. It has to stay as it is and must
        // not be taken for the start of an escape.
        QCOMPARE(s.silo.server, QStringLiteral("10.0.0.6\\SILO"));
        QCOMPARE(s.silo.driver, QStringLiteral("FreeTDS"));
        // A path that is already absolute is returned unchanged and is not placed under the work
        // folder.
        QCOMPARE(s.absolutePath(s.silo.sqlite), QStringLiteral("/srv/silo.sqlite"));
        QCOMPARE(s.companyName, QStringLiteral("한빛레미콘"));
        QVERIFY(s.customerPrints);
        QCOMPARE(s.pipelineWatch.silentMinutes, 45);
        QCOMPARE(s.pipelineWatch.workFrom, QTime(5, 30));
        QCOMPARE(s.pipelineWatch.workTo, QTime(22, 0));
        // The file names the drive in lower case and the lookup uses upper case, so drive letters
        // must match regardless of case.
        QCOMPARE(s.driveMap().driveFolder(u'D'), QStringLiteral("/srv/plant-d"));
        QCOMPARE(s.printer.port, QStringLiteral("/dev/ttyS1"));
        QCOMPARE(s.printer.baud, std::optional<int>(9600));
        QCOMPARE(s.printer.lpt, QStringLiteral("lpr -P plant"));
        // The value is kept in lower case although the file says Hardware, so later comparisons
        // need to know one spelling.
        QCOMPARE(s.printer.flowControl, QStringLiteral("hardware"));

        // The older names in the run state must receive the same values: the qc server goes to
        // panbpip, the silo server to panbpip2.
        RunState state;
        putSettings(s, state);
        QCOMPARE(state.panbpip, QStringLiteral("10.0.0.5,1433"));
        QCOMPARE(state.panbppwd, QStringLiteral("pa;ss,w}rd"));
        QCOMPARE(state.panbpip2, QStringLiteral("10.0.0.6\\SILO"));
        QCOMPARE(state.회사명, QStringLiteral("한빛레미콘"));
    }

    // The file holds passwords: only its owner may read or write it.
    void permissions_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        // The leading 0 makes these octal numbers. Access by group or others is refused in each
        // form listed, even write access without read, while a file that its owner can only read
        // is accepted.
        QTest::newRow("0600") << 0600 << true;
        QTest::newRow("0400") << 0400 << true;
        QTest::newRow("0640 group-readable") << 0640 << false;
        QTest::newRow("0620 group-writable") << 0620 << false;
        QTest::newRow("0604 world-readable") << 0604 << false;
        QTest::newRow("0644") << 0644 << false;
    }
    void permissions() {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        QTemporaryDir work;
        // Unix mode bits to Qt's: owner 0x700 → 0x7000 (and the current user), group 0x70, others 0x7.
        QFileDevice::Permissions permissions;
        // Covers the bits that the rows above use. For 0640 this gives read and write for the
        // owner and read for the group, which is enough to have the file refused.
        if (mode & 0400) permissions |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
        if (mode & 0200) permissions |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
        if (mode & 0040) permissions |= QFileDevice::ReadGroup;
        if (mode & 0020) permissions |= QFileDevice::WriteGroup;
        if (mode & 0004) permissions |= QFileDevice::ReadOther;
        writeIni(work.path(), "[qc]\npassword = secret\n", permissions);
        const SettingsResult result = loadSettings(work.path(), noVariables());
        QCOMPARE(bool(result.settings), accepted);
        if (!accepted) {
            // The message has to name the file and the command that helps, but must not repeat the
            // password, since error texts can end up on a screen or in a log.
            QVERIFY(result.error.contains(QDir(work.path()).filePath(settingsFileName)));
            QVERIFY(result.error.contains(QLatin1String("chmod 600")));
            QVERIFY(!result.error.contains(QLatin1String("secret")));
        }
    }

    void environmentPasswordsWin() {
        QTemporaryDir work;
        writeIni(work.path(),
                 "[qc]\npassword = from-file\n[silo]\npassword = silo-file\n[panel2]\npassword = p2\n");
        QProcessEnvironment env;
        env.insert(QStringLiteral("TOVREL_QC_PASSWORD"), QStringLiteral("from-env"));
        env.insert(QStringLiteral("TOVREL_PANEL2_PASSWORD"), QString()); // set but empty still wins
        const SettingsResult result = loadSettings(work.path(), env);
        QVERIFY2(result.settings, qPrintable(result.error));
        // Three cases side by side: a variable with a value replaces the file's password, no
        // variable leaves it, and an empty variable replaces "p2" with an empty password.
        QCOMPARE(result.settings->qc.password, QStringLiteral("from-env"));
        QCOMPARE(result.settings->silo.password, QStringLiteral("silo-file"));
        QCOMPARE(result.settings->panel2.password, QString());
    }

    void invalidValues_data() {
        QTest::addColumn<QByteArray>("text");
        // The part of the error text that must name the setting at fault, so that the user finds
        // the line to correct.
        QTest::addColumn<QString>("named");
        QTest::newRow("backend") << QByteArray("[database]\nbackend = mysql\n") << "backend";
        QTest::newRow("baud") << QByteArray("[printer]\nbaud = fast\n") << "[printer] baud";
        // The value begins with a valid digit; a parser that stops at the first bad character
        // would take it as 8.
        QTest::newRow("databits") << QByteArray("[printer]\ndatabits = 8x\n") << "[printer] databits";
        QTest::newRow("flow control")
            << QByteArray("[printer]\nflowcontrol = dtr\n") << "[printer] flowcontrol";
        QTest::newRow("silent minutes") << QByteArray("[status]\nsilent_minutes = -5\n") << "silent_minutes";
        QTest::newRow("working hours backwards")
            << QByteArray("[status]\nworking_hours = 19:00-07:00\n") << "working_hours";
        QTest::newRow("working hours") << QByteArray("[status]\nworking_hours = days\n") << "working_hours";
    }
    void invalidValues() {
        QFETCH(QByteArray, text);
        QFETCH(QString, named);
        QTemporaryDir work;
        writeIni(work.path(), text);
        const SettingsResult result = loadSettings(work.path(), noVariables());
        // One bad value fails the whole load; the caller gets no settings with the rest filled in.
        QVERIFY(!result.settings);
        QVERIFY2(result.error.contains(named), qPrintable(result.error));
    }

    void writeCreatesOwnerOnlyFile() {
        QTemporaryDir work;
        // The writer reports by text: an empty string means success, anything else is the error.
        QCOMPARE(writeSettings(defaultSettings(work.path())), QString());
        const QString path = QDir(work.path()).filePath(settingsFileName);
        // On Unix Qt also reports what the current user may do, as separate flags. They are masked
        // out so that the owner, group and other bits can be compared exactly.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
        QVERIFY(loadSettings(work.path(), noVariables()).settings);
    }

    // Written settings come back unchanged, from a file that only its owner can read;
    // what the plant wrote by hand besides stays.
    void writeAndReadBack() {
        QTemporaryDir work;
        // The file starts out as 0644, which the loader would refuse. The writer must therefore
        // tighten an existing file and not just choose the mode of a new one.
        writeIni(work.path(), "; plant room station\n[qc]\nserver = old\n[local]\nnote = kept\n",
                 ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        Settings s = defaultSettings(work.path());
        s.backend = DatabaseBackend::Odbc;
        // The members are filled by position, so the order has to follow the struct. The password
        // holds a semicolon, brace, equals sign, comma, quote and backslash, which fail to come
        // back if the writer and the reader disagree on quoting.
        s.qc = {
            QStringLiteral("10.0.0.5,1433"), QStringLiteral("plantqc"),    QStringLiteral("sa"),
            QStringLiteral("p;w}d=,\"x\\y"), QStringLiteral("SQL Server"), QStringLiteral("data/qc.sqlite")};
        s.silo.server = QStringLiteral("silo\\INST");
        s.panel1.password = QStringLiteral("비밀");
        s.companyName = QStringLiteral("한빛레미콘");
        s.drives.insert(u'c', QStringLiteral("plant/c"));
        s.printer.port = QStringLiteral("/dev/ttyUSB0");
        s.printer.baud = 9600;
        s.printer.dataBits = 8;
        s.printer.stopBits = QStringLiteral("1");
        s.pipelineWatch = {10, QTime(6, 0), QTime(21, 30)};
        QCOMPARE(writeSettings(s), QString());

        const QFileDevice::Permissions permissions =
            QFile::permissions(QDir(work.path()).filePath(settingsFileName));
        QCOMPARE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                QFileDevice::WriteOther),
                 QFileDevice::Permissions());

        // This load also depends on the permissions just checked: had the file stayed readable by
        // others, it would give an error instead of values.
        const SettingsResult result = loadSettings(work.path(), noVariables());
        QVERIFY2(result.settings, qPrintable(result.error));
        const Settings& r = *result.settings;
        QCOMPARE(r.backend, s.backend);
        QCOMPARE(r.qc.server, s.qc.server);
        QCOMPARE(r.qc.password, s.qc.password);
        QCOMPARE(r.silo.server, s.silo.server);
        QCOMPARE(r.panel1.password, s.panel1.password);
        QCOMPARE(r.companyName, s.companyName);
        QCOMPARE(r.drives, s.drives);
        QCOMPARE(r.pipelineWatch.silentMinutes, 10);
        QCOMPARE(r.pipelineWatch.workTo, QTime(21, 30));
        QCOMPARE(r.printer.baud, s.printer.baud);
        QCOMPARE(r.printer.dataBits, s.printer.dataBits);
        QCOMPARE(r.printer.stopBits, s.printer.stopBits);
        QCOMPARE(r.printer.port, s.printer.port);
        // The test never sets this one, so it shows that an untouched default also survives
        // writing and reading.
        QCOMPARE(r.printer.lpt, s.printer.lpt);

        QFile file(QDir(work.path()).filePath(settingsFileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Looks at the raw bytes because the loaded settings have no place for the comment or the
        // [local] section. Both must still be there, so the writer has to edit the old file and
        // not replace its text.
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith("; plant room station"));
        QVERIFY(text.contains("note = kept"));
    }
};

// Only a core application is created, so the settings are tested without a display.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
