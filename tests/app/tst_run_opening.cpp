#include "support/tovrel_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using tovrel::test::runTovrel;

namespace {

// Every command of the program, with arguments it would accept; "OUT" stands for a file in
// the working folder, where a command that got as far as writing would leave it.
const QList<QStringList> kCommands = {
    {},
    {"panel"},
    {"demo", "--days", "1"},
    {"db", "init", "--plant"},
    {"config", "show"},
    {"qc", "query", "--date", "2024.03.05"},
    {"qc", "written"},
    {"qc", "export", "--date", "2024.03.05"},
    {"panel", "page", "1", "--date", "2024.03.05"},
    {"panel", "counts", "--date", "2024.03.05"},
    {"panel", "errors", "--date", "2024.03.05", "--pdf", "OUT.pdf"},
    {"panel", "collect", "day", "--date", "2024.03.05"},
    {"panel", "customer", "--date", "2024.03.05", "--customer", "1", "--mix", "1", "--pdf", "OUT.pdf"},
    {"--screen", "basedata"},
    {"--screen", "mixfiles"},
    {"--screen", "mixbrowse", "1"},
    {"--screen", "prodbrowse"},
    {"--screen", "dataconditions"},
    {"--screen", "totals"},
    {"pipeline", "replay"},
    {"pipeline", "listen", "--port", "/dev/null"},
    {"pipeline", "spool", "list"},
    {"chart", "trucks", "--date", "2024.03.05", "--png", "OUT.png"},
    {"chart", "strength", "--png", "OUT.png"},
    {"chart", "errors", "--date", "2024.03.05", "--png", "OUT.png"},
    {"report", "rptday", "--table", "OUT.dbf"},
    {"listing", "sil", "--date", "2024.03.05"},
    {"totals", "by-date", "--from", "2024.03.01", "--to", "2024.03.05"},
    {"log"},
    {"serve"},
    {"serve", "--head-office"},
    {"serve", "user", "list"},
    {"head-office", "publish"},
    {"head-office", "subscribe", "--plant", "159/001", "--host", "plant1", "--database", "qc"},
    {"head-office", "plants"},
};

// The commands --help lists, by their leading words ("qc query", "listing", "panel").
QStringList helpCommands() {
    const QString help = runTovrel(QDir::tempPath(), {"--help"}).out;
    const QString commands = help.mid(help.indexOf(u"Commands:"));
    QStringList names;
    static const QRegularExpression entry(QStringLiteral("^  (\\S+)( [a-z][a-z-]*)?( |$)"),
                                          QRegularExpression::MultilineOption);
    for (auto it = entry.globalMatch(commands); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        names << (m.captured(1) + m.captured(2));
    }
    return names;
}

} // namespace

class TestRunOpening : public QObject {
    Q_OBJECT
private slots:
    // The table above keeps up with the program: a command added to --help joins it.
    void everyCommandIsInTheTable() {
        const QStringList listed = helpCommands();
        QVERIFY(listed.size() > 20);
        for (const QString& name : listed) {
            const bool covered =
                std::any_of(kCommands.begin(), kCommands.end(), [&](const QStringList& args) {
                    return (args.join(u' ') + u' ').startsWith(name + u' ');
                });
            QVERIFY2(covered, qPrintable(name));
        }
    }

    // A typo in the settings ends every command with status 2 and one message naming the
    // key, before anything is opened: the working folder holds nothing new afterwards (no
    // lock, no state file, no table, no output), and the pipeline's service unit, which
    // does not restart on 2, stops.
    void refusedSettingEndsEveryCommandWithTwo_data() {
        QTest::addColumn<QStringList>("args");
        for (const QStringList& args : kCommands)
            QTest::newRow(args.isEmpty() ? "(QC station)" : qPrintable(args.join(u' '))) << args;
    }
    void refusedSettingEndsEveryCommandWithTwo() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QFile ini(dir.filePath("tovrel.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[printer]\nbaud=abc\n");
        ini.close();
        QVERIFY(ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        for (QString& arg : args)
            arg.replace(QStringLiteral("OUT"), dir.filePath("out"));

        const tovrel::test::Run run = runTovrel(dir.path(), args);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        const QStringList messages = run.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(u"[printer] baud"), qPrintable(run.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"tovrel.ini"});
    }
};

QTEST_GUILESS_MAIN(TestRunOpening)
#include "tst_run_opening.moc"
