// The pipeline killed (as kill -9 would) at every named point between two steps of a line,
// then started again: the records, the totals tables and the day capture come out as from a
// run that was never killed, and the printer has everything (a line printed twice at most).
#include "platform/localtable/table.h"
#include "printpipe/listener_state.h"
#include "support/tovrel_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using tovrel::test::Run;
using tovrel::test::runTovrel;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

// Everything the run stores, as text: both record tables row by row (identity aside), every
// local table of sdbf and the day capture files.
QString storedState(const QString& work) {
    QString text;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crash"));
        db.setDatabaseName(QDir(work).filePath("data/qc.sqlite"));
        if (db.open()) {
            for (const char* table : {"ds1000000", "da1000000"}) {
                QSqlQuery query(QStringLiteral("SELECT * FROM %1 ORDER BY identity_column").arg(table), db);
                while (query.next()) {
                    text += QLatin1String(table);
                    for (int i = 0; i < query.record().count(); ++i)
                        if (query.record().fieldName(i) != u"identity_column")
                            text += u'|' + query.value(i).toString();
                    text += u'\n';
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crash"));
    for (const char* name : {"Shab", "hab", "dayhab"}) {
        const QString path = QDir(work).filePath(QStringLiteral("sdbf/%1.dbf").arg(QLatin1String(name)));
        if (!QFile::exists(path)) continue;
        tovrel::localtable::Table table(path);
        for (bool more = table.first(); more; more = table.next()) {
            text += QLatin1String(name);
            for (int i = 0; i < static_cast<int>(table.layout().fields().size()); ++i)
                text += u'|' + table.value(i).toString();
            text += u'\n';
        }
    }
    QDirIterator captures(work, {"da*.dat"}, QDir::Files, QDirIterator::Subdirectories);
    while (captures.hasNext())
        text += QString::fromLatin1(readAll(captures.next()));
    return text;
}

int linesReceived(const QString& work) {
    const auto state = tovrel::printpipe::readListenerState(QDir(work).filePath("pipeline_state.json"));
    return state ? state->linesToday : 0;
}

} // namespace

class TestPipelineCrash : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fresh;
    QList<QByteArray> m_lines; // the capture's lines, each ended by "/"

    // Replays lines [from, to) of the capture with a seed into `work`, its printer a file.
    Run replay(const QString& work, int from, int to, int seed, const QString& printer) {
        QByteArray capture;
        for (int i = from; i < to; ++i)
            capture += m_lines[i];
        const QString path =
            QDir(m_dir.path()).filePath(QStringLiteral("capture-%1-%2.txt").arg(from).arg(to));
        writeAll(path, capture);
        return runTovrel(work,
                         {"--seed", QString::number(seed), "pipeline", "replay", path, "--printer", printer});
    }

private slots:
    void initTestCase() {
        m_fresh = m_dir.filePath("fresh");
        QCOMPARE(runTovrel(m_fresh, {"demo", "--days", "1"}).exitCode, 0);
        // The panel's lines around a day total: title, header, three batches, the load's sum,
        // the day total, a blank line, the next title, header and two batches.
        const QList<QByteArray> demo = readAll(QDir(m_fresh).filePath("REPORT0.txt")).split('/');
        QVERIFY(demo.size() > 10);
        QByteArray dayTotal;
        for (const QByteArray& line : demo)
            if (line.contains("D.TOTAL")) dayTotal = line;
        QVERIFY(!dayTotal.isEmpty());
        for (const QByteArray& line : {demo[0], demo[1], demo[2], demo[3], demo[4], demo[5], dayTotal,
                                       QByteArray(20, ' '), demo[0], demo[1], demo[7], demo[8]})
            m_lines << line + '/';
        // The fresh demo's sums start at zero, so that the day total prints this capture's.
        QVERIFY(QFile::remove(QDir(m_fresh).filePath("REPORT0.txt")));
    }

    void everyCrashPointIsRecovered_data() {
        QTest::addColumn<QString>("point");
        // Once a line's records are in, its paper is known to have gone out: not printed again.
        QTest::addColumn<bool>("printedOnce");
        for (const char* point : {"journaled", "printed", "captured", "intent", "day record"})
            QTest::newRow(point) << QString::fromLatin1(point) << false;
        for (const char* point : {"records", "shab", "hab", "dayhab", "done"})
            QTest::newRow(point) << QString::fromLatin1(point) << true;
        QTest::newRow("records of a later batch") << QStringLiteral("records:4") << true;
        QTest::newRow("dayhab reset") << QStringLiteral("dayhab:4") << false;
        QTest::newRow("hab emptied") << QStringLiteral("hab:4") << false;
        QTest::newRow("blank line's intent") << QStringLiteral("intent:2") << false;
    }
    void everyCrashPointIsRecovered() {
        QFETCH(QString, point);
        QFETCH(bool, printedOnce);
        const int total = static_cast<int>(m_lines.size());
        const QString crashed = m_dir.filePath("crashed-" + point);
        copyFolder(m_fresh, crashed);
        const QString crashedPrinter = crashed + ".printer";
        qputenv("TOVREL_CRASH_AT", point.toLatin1());
        const Run killed = replay(crashed, 0, total, 5, crashedPrinter);
        qunsetenv("TOVREL_CRASH_AT");
        QVERIFY2(killed.exitCode == -1, qPrintable(QStringLiteral("not killed: ") + killed.out));
        const int received = linesReceived(crashed);
        QVERIFY(received >= 1 && received <= total);
        const Run restarted = replay(crashed, received, total, 6, crashedPrinter);
        QVERIFY2(restarted.exitCode == 0, qPrintable(restarted.out + restarted.err));

        // The same lines in two runs that end normally, split where the killed one died.
        const QString reference = m_dir.filePath("reference-" + point);
        copyFolder(m_fresh, reference);
        const QString referencePrinter = reference + ".printer";
        QCOMPARE(replay(reference, 0, received, 5, referencePrinter).exitCode, 0);
        QCOMPARE(replay(reference, received, total, 6, referencePrinter).exitCode, 0);

        QVERIFY(QFile::exists(QDir(crashed).filePath("pipeline_spool.json")));
        QCOMPARE(storedState(crashed), storedState(reference));
        // The printer may have had the killed line twice: it cannot tell us what it got.
        const QByteArray expected = readAll(referencePrinter);
        const QByteArray printed = readAll(crashedPrinter);
        if (printed != expected) {
            QVERIFY2(!printedOnce, "a line printed again although its records were in");
            QVERIFY2(printed.size() > expected.size(), "a line missing on the printer");
            qsizetype at = 0;
            while (at < expected.size() && printed[at] == expected[at])
                ++at;
            const QByteArray again = printed.mid(at, printed.size() - expected.size());
            QCOMPARE(printed.left(at) + printed.mid(at + again.size()), expected);
            QVERIFY2(expected.left(at).endsWith(again) || expected.mid(at).startsWith(again),
                     "more than the killed line printed again");
        }
    }
};

QTEST_GUILESS_MAIN(TestPipelineCrash)
#include "tst_pipeline_crash.moc"
