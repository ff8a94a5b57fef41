#include "printpipe/record_spool.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(8, 16));

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A line's work as the pipeline journals it, with a little of everything the file carries.
RecordSpool::Entry entryFor(int bno) {
    const QByteArray line = " 1 03.05  8:15 " + QByteArray::number(bno).rightJustified(4) + " 252425\n";
    LineWork work{{{QStringLiteral("ds1000000"), {{"bno", QString::number(bno)}, {"m3", 6.0}}}},
                  {LocalStep::AddToShab, LocalStep::AddToHab}};
    work.type = QStringLiteral("25-24-150");
    work.sno = bno;
    work.m3 = 6;
    work.mark = QStringLiteral("mark-%1").arg(bno);
    RecordSpool::Entry entry{line, work};
    entry.id = work.mark;
    entry.received = kNow;
    entry.printed = false;
    entry.printText = "ticket " + QByteArray::number(bno) + "\n\r";
    entry.captureText = entry.printText;
    entry.captureDay = kNow.date();
    entry.captureAt = 100 * bno;
    return entry;
}

std::vector<RecordSpool::Entry> entriesOf(std::initializer_list<int> bnos) {
    std::vector<RecordSpool::Entry> entries;
    for (const int bno : bnos)
        entries.push_back(entryFor(bno));
    return entries;
}

std::vector<RecordSpool::Entry> read(const QString& path) {
    const RecordSpool spool(path, kNow);
    if (!spool.setAside().isEmpty()) qWarning("set aside: %s", qPrintable(spool.setAside()));
    return spool.entries();
}

} // namespace

class TestRecordSpool : public QObject {
    Q_OBJECT

private slots:
    // Every change is one line appended; a line printed (amended in memory) and then done
    // costs nothing of its own: the done rides in the next line's record. What a reader
    // takes in is what the writer holds.
    void changesAreAppendedOneLineEach() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        RecordSpool spool(path, kNow);
        spool.add(entryFor(1));
        spool.add(entryFor(2));
        const int lines = contentOf(path).count('\n');
        // Printed: the texts for the printer and the capture are not kept any more.
        RecordSpool::Entry printed{entryFor(2).line, entryFor(2).work};
        printed.id = entryFor(2).id;
        printed.received = kNow;
        spool.replace(1, printed);
        QCOMPARE(contentOf(path).count('\n'), lines + 1);
        spool.amend(0, printed);
        spool.dropLater(0);
        QCOMPARE(contentOf(path).count('\n'), lines + 1);
        QCOMPARE(read(path), (std::vector<RecordSpool::Entry>{entryFor(1), printed}));
        spool.add(entryFor(3));
        QCOMPARE(contentOf(path).count('\n'), lines + 2);
        QVERIFY(contentOf(path).endsWith('\n'));
        QCOMPARE(read(path), spool.entries());
        QCOMPARE(spool.entries(), (std::vector<RecordSpool::Entry>{printed, entryFor(3)}));
        spool.drop(0);
        spool.drop(0);
        QCOMPARE(read(path), std::vector<RecordSpool::Entry>{});
    }

    // What the file holds reads back as it was: bytes of every kind in the line and the
    // printer's text, text that needs escaping, Korean, and numbers at the edges.
    void entriesReadBackAsWritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        RecordSpool::Entry entry = entryFor(1);
        QByteArray bytes;
        for (int code = 0; code < 256; ++code)
            bytes += static_cast<char>(code);
        entry.line = bytes;
        entry.printText = bytes + "\n\r";
        entry.refusals = 2;
        entry.refusal = QStringLiteral("제약 조건 \"bno\" \\ 위반\t\u2028끝");
        entry.work->records.front().values = {{"a", 0.1},
                                              {"b", -1234567.891},
                                              {"c", 1e-300},
                                              {"d", 1.7976931348623157e308},
                                              {"e", QString("\x01\x1f")},
                                              {"f", QDate(2024, 3, 5)},
                                              {"g", QVariant()}};
        entry.work->countsBefore = {0, 9007199254740992};
        entry.work->images = {{"sdbf/hab", TableImage::Kind::SetRecord, 3, {{"tm3", 12.5}}},
                              {"sdbf/Shab", TableImage::Kind::Empty, 0, {}}};
        entry.work->amounts.values[2] = 2.0 / 3.0;
        RecordSpool spool(path, kNow);
        spool.add(entry);
        spool.add(entryFor(2));
        QCOMPARE(read(path), (std::vector<RecordSpool::Entry>{entry, entryFor(2)}));
        QCOMPARE(tableImagesOf(tableImagesText(entry.work->images)), entry.work->images);
    }

    // A line's records name their columns once for each run of records with the same
    // columns, and the capture text is written only where it is not the printer's; all of
    // it reads back as it was.
    void sharedColumnsAndTextsAreWrittenOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        RecordSpool::Entry entry = entryFor(7);
        const RecordValues amounts = {{"bno", QStringLiteral("7")}, {"sms1", 4.8}};
        entry.work->records = {
            {QStringLiteral("ds1000000"), amounts},
            {QStringLiteral("ds1000000"), {{"bno", QStringLiteral("7")}, {"sms1", 3.2}}},
            {QStringLiteral("da1000000"), amounts},
            {QStringLiteral("da1000000"), {{"bno", QStringLiteral("7")}, {"time", "8:15"}}},
            {QStringLiteral("da1000000"), {}}};
        RecordSpool::Entry captured = entryFor(8);
        captured.captureText = "ticket 8 as kept\n";
        {
            RecordSpool spool(path, kNow);
            spool.add(entry);
            spool.add(captured);
        }
        const QByteArray text = contentOf(path);
        QCOMPARE(text.count("\"sms1\""), 1);
        QCOMPARE(text.count("\"time\""), 1);
        QCOMPARE(text.count("ticket 7"), 1);
        QCOMPARE(read(path), (std::vector<RecordSpool::Entry>{entry, captured}));
    }

    // A journal an earlier version left, its records as column and value pairs and both
    // texts written out, is taken in as it stands.
    void recordsAsPairsAreRead() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        put(path, R"({"put":4,"line":"l\n","work":{"records":[{"table":"ds1000000","values":[["bno","7"],)"
                  R"(["date",{"date":"2024-03-05"}],["m3",6]]}],"steps":["shab"],"type":"25-24-150","sno":7,)"
                  R"("m3":6,"amounts":[],"uncertain":false,"counts before":[],"mark":"m7","images":[]},)"
                  R"("id":"m7","printed":false,"print":"p\n","capture":"c\n","capture day":"2024-03-05",)"
                  R"("capture at":5})"
                  "\n");
        const std::vector<RecordSpool::Entry> entries = read(path);
        QCOMPARE(entries.size(), std::size_t(1));
        const RecordSpool::Entry& entry = entries.front();
        QCOMPARE(entry.work->records.front().values,
                 (RecordValues{{"bno", QStringLiteral("7")}, {"date", QDate(2024, 3, 5)}, {"m3", 6.0}}));
        QCOMPARE(entry.printText, QByteArray("p\n"));
        QCOMPARE(entry.captureText, QByteArray("c\n"));
        QCOMPARE(entry.work->mark, QStringLiteral("m7"));
    }

    // A kill during an append leaves the last record cut at any byte: every reader leaves
    // it out (the entries before it stand, nothing is set aside, reading writes nothing),
    // and the writer's next open cuts it, so its next append reads back.
    void tornLastRecordIsLeftOut() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        QByteArray before;
        QByteArray whole;
        {
            RecordSpool spool(path, kNow);
            spool.add(entryFor(1));
            spool.add(entryFor(2));
            before = contentOf(path);
            spool.replace(1, entryFor(3)); // an amend: it must not half-apply
            whole = contentOf(path);
        }
        QVERIFY(whole.size() > before.size() + 100);
        for (qsizetype cut = before.size(); cut < whole.size(); ++cut) {
            const QByteArray torn = whole.left(cut);
            put(path, torn);
            QCOMPARE(read(path), entriesOf({1, 2}));
            QCOMPARE(contentOf(path), torn);
        }
        put(path, whole);
        QCOMPARE(read(path), entriesOf({1, 3}));

        // A last line with its line end that does not read (a power cut's zeros) is torn too.
        QByteArray zeros = whole.left(before.size());
        zeros += QByteArray(whole.size() - before.size() - 1, '\0') + '\n';
        put(path, zeros);
        QCOMPARE(read(path), entriesOf({1, 2}));

        put(path, whole.left(whole.size() - 7));
        {
            RecordSpool spool(path, kNow);
            spool.add(entryFor(4));
            QCOMPARE(spool.saveError(), QString());
        }
        QCOMPARE(read(path), entriesOf({1, 2, 4}));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 1);
    }

    // A line that does not read before the last is damage, not a kill: the file is moved
    // aside whole and a new journal begun.
    void badLineBeforeTheLastIsUnreadable() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        {
            RecordSpool spool(path, kNow);
            spool.add(entryFor(1));
            spool.add(entryFor(2));
        }
        QByteArray damaged = contentOf(path);
        damaged[damaged.indexOf('\n') - 3] = 'x';
        put(path, damaged);
        const RecordSpool spool(path, kNow);
        QVERIFY(spool.isEmpty());
        QCOMPARE(spool.setAside(), dir.filePath("pipeline_spool-unreadable-20240305-081600.json"));
        QCOMPARE(contentOf(spool.setAside()), damaged);
        QVERIFY(!QFile::exists(path));
    }

    // The form before the log, one JSON array written whole, is read and rewritten as a log
    // by the writer's open.
    void earlierFormIsTakenOver() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        put(path, R"([
{"line":"l\n","table":"da1000000","record":[["bno","7"],["m3",6]]},
{"line":" 1 03.05  8:15    8\n","table":"","record":[]}
])");
        const std::vector<RecordSpool::Entry> earlier = read(path);
        QCOMPARE(earlier.size(), std::size_t(2));
        QCOMPARE(earlier[0].work->records.front().values.at(1).second.toDouble(), 6.0);
        QVERIFY(earlier[1].waitsWhole());
        {
            RecordSpool spool(path, kNow);
            spool.flush();
        }
        QVERIFY(contentOf(path).startsWith("{\"put\":1,"));
        QCOMPARE(contentOf(path).count('\n'), 2);
        QCOMPARE(read(path), earlier);
    }

    // An append the disk does not take whole is cut back: the file stays as it was, the
    // entry stays in memory and the reason is said; with room again it goes in.
    void refusedAppendIsCutBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        RecordSpool spool(path, kNow);
        spool.add(entryFor(1));
        const QByteArray before = contentOf(path);
        {
            const test::FileSizeLimit limit(static_cast<rlim_t>(before.size() + 40));
            spool.add(entryFor(2));
        }
        QVERIFY2(spool.saveError().contains(path), qPrintable(spool.saveError()));
        QCOMPARE(contentOf(path), before);
        QCOMPARE(spool.waitingLines(), 2);
        QVERIFY(spool.trySave());
        QCOMPARE(read(path), entriesOf({1, 2}));
    }

    // Past its bound the file is rewritten with the live entries only, so a day of lines
    // done does not pile up in it.
    void fileGrownPastItsBoundIsRewritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("pipeline_spool.json");
        RecordSpool spool(path, kNow, 4096);
        spool.add(entryFor(0));
        for (int bno = 1; bno <= 200; ++bno) {
            spool.add(entryFor(bno));
            spool.dropLater(1);
        }
        spool.flush();
        QVERIFY(contentOf(path).size() < 3 * 4096);
        QCOMPARE(read(path), entriesOf({0}));
    }
};

QTEST_GUILESS_MAIN(TestRecordSpool)
#include "tst_record_spool.moc"
