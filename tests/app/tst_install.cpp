/*
 * Tests the program as installed, not as built. initTestCase runs cmake's install step once into a
 * temporary folder and leaves the prefix in m_prefix, from which the tests build their paths; Qt
 * Test calls it first and runs none of them if it fails. The tests then look for the installed
 * files, start the installed binary and hand the systemd units to systemd's own checker. Outside
 * programs go through run, which folds exit status and output into one Run; only the start without
 * a display sets up its own process.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// code stays -1 unless the program ended by itself, so a check for 0 catches a crash and a timeout
// as well as an error status.
struct Run {
    int code = -1;
    QString out;
};

// Blocks until the program ends, two minutes at most by default. Error output is merged into out,
// so that a failed check can show the program's own message.
Run run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // A program that could not be started takes this way out too. One that is still running is
    // killed when process goes out of scope.
    if (!process.waitForFinished(timeoutMs)) return {-1, QStringLiteral("timed out: ") + program};
    // An exit code means something only after a normal exit; a crash becomes -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Returns the value of the first line that starts with the key, whatever group of the file it is
// in. A missing file and a missing key both give an empty string, which the comparisons of the
// caller then refuse.
QString desktopValue(const QString& file, const QString& key) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The "=" belongs to the match, so that a longer key with the same beginning is passed over.
    // For Exec, "Exec=tovrel panel" is cut after 4 + 1 characters and gives "tovrel panel".
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
    return {};
}

} // namespace

// `cmake --install` into a staging folder, and the installed program run from there.
class InstallTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by initTestCase and read by the tests. It lies inside m_dir, so the staged files go away
    // with the test object.
    QString m_prefix;

private slots:
    // The folder of the built binary is taken as the build folder, so the binary has to lie at the
    // top of the build tree, where cmake finds its install script. --prefix overrides the
    // configured one, and nothing is written to the real /usr.
    void initTestCase() {
        const QString cmake = QStandardPaths::findExecutable("cmake");
        QVERIFY(!cmake.isEmpty());
        m_prefix = m_dir.filePath("stage/usr");
        const QString build = QFileInfo(QStringLiteral(TOVREL_BINARY)).absolutePath();
        const Run install = run(cmake, {"--install", build, "--prefix", m_prefix});
        QVERIFY2(install.code == 0, qPrintable(install.out));
    }

    void putsEveryPieceInItsPlace() {
        // Paths are relative to the prefix. The path is also the failure message, and the test
        // stops at the first one that is missing.
        for (const char* file :
             {"bin/tovrel", "share/applications/tovrel-qc.desktop", "share/applications/tovrel-panel.desktop",
              "share/icons/hicolor/scalable/apps/tovrel-qc.svg",
              "share/icons/hicolor/scalable/apps/tovrel-panel.svg",
              "lib/systemd/system/tovrel-pipeline@.service", "share/tovrel/excel/DataSet.Xlsx",
              "share/tovrel/report/SUPPRT.xml", "share/doc/tovrel/install.md", "share/doc/tovrel/settings.md",
              "share/doc/tovrel/qc-station.md", "share/doc/tovrel/panel.md",
              "share/doc/tovrel/panel-reports.md", "share/doc/tovrel/basedata.md",
              "share/doc/tovrel/listings.md", "share/doc/tovrel/reports.md",
              "share/doc/tovrel/screenshots/panel-page1.png", "share/doc/tovrel/screenshots/qc-screen.png"})
            QVERIFY2(QFileInfo::exists(QDir(m_prefix).filePath(file)), file);
        // A file installed without its execute permission would still pass the check for
        // existence.
        QVERIFY(QFileInfo(QDir(m_prefix).filePath("bin/tovrel")).isExecutable());
        // Each desktop entry passes the desktop-entry check of the distribution, starts its
        // station and names an installed icon.
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        // The QC station is the bare command, the panel a subcommand. The first element spells out
        // std::pair to give the list its type.
        for (const auto& [station, exec] : {std::pair{"qc", "tovrel"}, {"panel", "tovrel panel"}}) {
            const QString entry =
                QDir(m_prefix).filePath(QStringLiteral("share/applications/tovrel-%1.desktop").arg(station));
            // The checker is optional: without it the Exec and Icon checks below still run. Its
            // output has to be blank too, so that a mere warning fails the test.
            if (!validate.isEmpty()) {
                const Run checked = run(validate, {entry});
                QVERIFY2(checked.code == 0 && checked.out.trimmed().isEmpty(), qPrintable(checked.out));
            }
            QCOMPARE(desktopValue(entry, "Exec"), QString::fromLatin1(exec));
            // The entry gives a bare icon name, to which the folder and the suffix are added.
            // Without an Icon line the path would end in "/.svg" and the check would fail.
            const QString icon = desktopValue(entry, "Icon");
            QVERIFY(QFileInfo::exists(
                QDir(m_prefix).filePath("share/icons/hicolor/scalable/apps/" + icon + ".svg")));
        }
    }

    // The order matters: demo fills the working folder that config show and panel then use.
    void installedProgramRuns() {
        const QString tovrel = QDir(m_prefix).filePath("bin/tovrel");
        const Run version = run(tovrel, {"--version"});
        QCOMPARE(version.code, 0);
        QVERIFY2(version.out.startsWith("tovrel 1."), qPrintable(version.out));
        const QString work = m_dir.filePath("plant");
        const Run demo = run(tovrel, {"demo", "--workdir", work, "--days", "1"});
        QVERIFY2(demo.code == 0, qPrintable(demo.out));
        const Run config = run(tovrel, {"--workdir", work, "config", "show"});
        QVERIFY2(config.code == 0, qPrintable(config.out));
        // A screen without a display says so instead of failing somewhere in Qt.
        QProcess screen;
        // Any of these variables could give Qt a platform to open the screen on, for example an
        // offscreen one set for the test run. The rest of the environment is kept.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        screen.setProcessEnvironment(environment);
        screen.setProcessChannelMode(QProcess::MergedChannels);
        screen.start(tovrel, {"--workdir", work, "panel"});
        // A screen that did open would keep running and fail here after 30 seconds.
        QVERIFY(screen.waitForFinished(30000));
        QCOMPARE(screen.exitCode(), 2);
        QVERIFY(QString::fromUtf8(screen.readAll()).contains("needs a display"));
    }

    // The service unit as systemd reads it, for an instance of a working folder, with the
    // installed program as its command.
    void serviceUnitVerifies() {
        const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
        if (analyze.isEmpty()) QSKIP("systemd-analyze is not installed");
        const QString unit = QDir(m_prefix).filePath("lib/systemd/system/tovrel-pipeline@.service");
        QFile text(unit);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(text.readAll());
        // The command has to carry the staging prefix, which shows that the unit is written for
        // the prefix of the install and not for a fixed path.
        QVERIFY(content.contains("ExecStart=" + QDir(m_prefix).filePath("bin/tovrel") +
                                 " --workdir %f pipeline listen"));
        QVERIFY(content.contains("Restart=on-failure"));
        QVERIFY(content.contains("StandardOutput=journal"));
        QVERIFY(content.contains("KillSignal=SIGTERM"));
        QTemporaryDir units;
        // Only the template is copied. systemd loads the instance named below from it and expands
        // %f to the instance name as a path: var-lib-tovrel-plant becomes /var/lib/tovrel/plant.
        QVERIFY(QFile::copy(unit, units.filePath("tovrel-pipeline@.service")));
        const Run verify =
            run(analyze, {"verify", units.filePath("tovrel-pipeline@var-lib-tovrel-plant.service")});
        // Blank output is required as well, because systemd can warn about a line it ignores and
        // still exit with 0.
        QVERIFY2(verify.code == 0 && verify.out.trimmed().isEmpty(), qPrintable(verify.out));
        // Hardened: an exposure of 2.5 or lower as systemd rates it (the threshold is in tenths).
        const Run security = run(analyze, {"security", "--offline=yes", "--threshold=25",
                                           units.filePath("tovrel-pipeline@var-lib-tovrel-plant.service")});
        // With a threshold given, the exit status tells whether the rating stays within it. The
        // overall rating comes last in the output, hence the tail of 400 characters.
        QVERIFY2(security.code == 0, qPrintable(security.out.right(400)));
    }

    // The web view's unit: the installed program serving the instance's folder, confined to it.
    void serveUnitVerifies() {
        const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
        if (analyze.isEmpty()) QSKIP("systemd-analyze is not installed");
        const QString unit = QDir(m_prefix).filePath("lib/systemd/system/tovrel-serve@.service");
        QFile text(unit);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(text.readAll());
        QVERIFY(content.contains("ExecStart=" + QDir(m_prefix).filePath("bin/tovrel") +
                                 " --workdir %f serve --listen"));
        // These lines depend on each other: ProtectSystem=strict makes the file system read-only
        // for the service, and ReadWritePaths=%f opens the instance's folder again.
        // RestartPreventExitStatus=2 keeps systemd from starting the service over and over after
        // an exit with 2.
        for (const char* line :
             {"NoNewPrivileges=yes", "ProtectSystem=strict", "ReadWritePaths=%f", "PrivateTmp=yes",
              "ProtectHome=yes", "UMask=0077", "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX",
              "RestartPreventExitStatus=2"})
            QVERIFY2(content.contains(QLatin1String(line)), line);
        QVERIFY(QFileInfo::exists(QDir(m_prefix).filePath("share/doc/tovrel/web.md")));
        QTemporaryDir units;
        QVERIFY(QFile::copy(unit, units.filePath("tovrel-serve@.service")));
        const Run verify =
            run(analyze, {"verify", units.filePath("tovrel-serve@var-lib-tovrel-plant.service")});
        QVERIFY2(verify.code == 0 && verify.out.trimmed().isEmpty(), qPrintable(verify.out));
    }
};

// No GUI application is needed here, since the screen under test runs in a process of its own.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
