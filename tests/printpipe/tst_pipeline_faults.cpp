#include "fault_lines.h"

#include "platform/localtable/table.h"
#include "platform/localtable/table_file_name.h"
#include "printpipe/capture_replay.h"
#include "printpipe/listener_state.h"
#include "support/own_postgres.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sys/mount.h>
#include <unistd.h>

using namespace tovrel;
using namespace tovrel::printpipe;
using tovrel::test::batchLineNumbered;
using tovrel::test::MemoryPrinter;
using tovrel::test::PipelinePlant;

namespace {

QString writeCapture(const QString& folder, int lines) {
    QByteArray bytes;
    for (int bno = 1; bno <= lines; ++bno)
        bytes += batchLineNumbered(bno).chopped(1) + '/';
    const QString path = QDir(folder).filePath(kCaptureFile);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Replays a capture of `lines` batch lines; `before(n)` runs before line n is dispatched.
void replay(PipelinePlant& plant, PrintPipeline& pipeline, int lines,
            const std::function<void(int)>& before) {
    int next = 1;
    QVERIFY(rep_prt(
        writeCapture(plant.database.folder(), lines),
        [&](const QByteArray& line) {
            before(next++);
            pipeline.supprt(line);
        },
        plant.dialogs));
}

// The panel's lines around a day total: title, header, B.NO 1–3 (6 m³ each), the load's
// sum, the day total, the next title, header, B.NO 4–5.
QList<QByteArray> linesAroundADayTotal() {
    const QByteArray title = " PRODUCTION REPORT  2024.03.05\n";
    const QByteArray header = " A  DATE  TIME B.NO S.NO     TYPE    C.NO  M3\n";
    return {title,
            header,
            batchLineNumbered(1),
            batchLineNumbered(2),
            batchLineNumbered(3),
            " S.TOTAL                                 18.00\n",
            " D.TOTAL                                 18.00\n",
            title,
            header,
            batchLineNumbered(4),
            batchLineNumbered(5)};
}

// The printed day total's two lines.
QByteArray printedDayTotal(const QByteArray& printed) {
    const qsizetype at = printed.indexOf(" D.TOTAL");
    return at < 0 ? QByteArray() : printed.mid(at, printed.indexOf('\n', printed.indexOf('\n', at) + 1) - at);
}

// Records carry the day their line was received (the screen's work date for the first
// records of a run, as ever), never the day they were stored.
void verifyDatedWhenReceived(PipelinePlant& plant) {
    for (const QString& table : {kDesignRecordTable, kActualRecordTable})
        for (const QVariantMap& record : plant.records(table)) {
            const QDate date = db::readDate(record["date"]);
            QVERIFY2(date == PipelinePlant::kToday || date == PipelinePlant::kWorkDate,
                     qPrintable(date.toString(Qt::ISODate)));
        }
    QCOMPARE(db::readDate(plant.records(kActualRecordTable).last()["date"]), PipelinePlant::kToday);
}

// Every line printed as it came although nothing could be stored; then, with the database
// back a day later, every batch stored once with the day it was received, and the day
// sums of the batches after the day total.
void verifyPrintedAtOnceStoredLater(PipelinePlant& plant, PrintPipeline& pipeline, MemoryPrinter& printer,
                                    const std::function<void()>& release) {
    const qsizetype before = printer.printed.count('\n');
    for (const QByteArray& line : linesAroundADayTotal())
        pipeline.supprt(line);
    // Title, header and its notice, 3 batches, the load's sum, the day total's two lines,
    // title, header and notice, 2 batches.
    QCOMPARE(printer.printed.count('\n') - before, 14);
    // The day total holds the three batches still waiting: 18 m³, G1 3 × 5,844.
    const QByteArray dayTotal = printedDayTotal(printer.printed);
    QVERIFY2(dayTotal.contains("    18.00") && dayTotal.contains("  17532"), dayTotal.constData());
    QCOMPARE(pipeline.spool().waitingLines(), 6); // five batches and the day total's reset
    QCOMPARE(plant.records("da1000000").size(), 0);

    release();
    plant.clock.set(QDateTime(PipelinePlant::kToday.addDays(2), QTime(6, 0)));
    QVERIFY(pipeline.retrySpool());
    QCOMPARE(test::bnosOf(plant, "da1000000"),
             (QStringList{"1", "1", "2", "2", "3", "3", "4", "4", "5", "5"}));
    verifyDatedWhenReceived(plant);
    const DayTotals sums = TotalsTables(WorkFolder(plant.database.folder())).readDayTotals();
    QCOMPARE(sums.tm3, 12.0);
    QCOMPARE(sums.hg1, 2 * 5844.0);
}

} // namespace

class TestPipelineFaults : public QObject {
    Q_OBJECT

private slots:
    // Tables held on purpose are refused after a few short tries, not after two seconds.
    void initTestCase() { localtable::LockRetry::setStandard({5, std::chrono::milliseconds(1)}); }

    // Another connection holds SQLite's write lock (reads still work): every line is
    // printed when it comes, the day total at once from the sums of the work still waiting;
    // nothing is stored until the lock goes, then everything once.
    void writesLockedPrintEveryLine() {
        PipelinePlant plant("sqlite");
        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(plant.database.name());
        QVERIFY(holder.open());
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN IMMEDIATE")));
        verifyPrintedAtOnceStoredLater(plant, *pipeline, printer, [&] {
            QVERIFY(QSqlQuery(holder).exec(QStringLiteral("COMMIT")));
            holder.close();
        });
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }

    // The server away from the first line: lines are dispatched from the settings snapshot
    // that the last read left (the status line says so); without a snapshot they are printed
    // as received. Once the server is back, every batch is stored once with its day.
    void serverAwayPrintsFromTheSnapshot() {
        test::OwnPostgresServer cluster;
        if (!cluster.error().isEmpty()) QSKIP(qPrintable(cluster.error()));
        PipelinePlant plant(cluster.server());
        QVERIFY2(plant.database.isOpen(), qPrintable(plant.database.error()));
        const QString snapshot = QDir(plant.database.folder()).filePath(kSettingsSnapshotFile);
        {
            // A run while the server answered leaves the snapshot.
            MemoryPrinter earlier;
            plant.pipeline(earlier)->supprt(batchLineNumbered(9));
        }
        QVERIFY(QFile::exists(snapshot));
        plant.run("DELETE FROM da1000000");
        plant.run("DELETE FROM ds1000000");
        resetDayTotals(WorkFolder(plant.database.folder()));
        QCOMPARE(cluster.kill(), QString());

        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        pipeline->supprt(batchLineNumbered(1));
        QVERIFY2(plant.status.text().contains(u"저장된 설정으로 출력합니다"),
                 qPrintable(plant.status.text()));
        QCOMPARE(printer.printed.size(), 169); // the synthesized ticket, as with the server
        QCOMPARE(pipeline->spool().waitingLines(), 1);

        // Started again, still without the server, and now without a snapshot: as received.
        pipeline.reset();
        QVERIFY(QFile::remove(snapshot));
        MemoryPrinter plain;
        pipeline = plant.pipeline(plain);
        pipeline->supprt(batchLineNumbered(2));
        QCOMPARE(plain.printed, batchLineNumbered(2));
        QVERIFY2(plant.status.text().contains(u"받은 그대로 출력합니다"), qPrintable(plant.status.text()));

        QCOMPARE(cluster.start(), QString());
        plant.clock.set(QDateTime(PipelinePlant::kToday.addDays(2), QTime(6, 0)));
        QVERIFY(pipeline->retrySpool());
        QCOMPARE(test::bnosOf(plant, "da1000000"), (QStringList{"1", "1", "2", "2"}));
        verifyDatedWhenReceived(plant);
        QCOMPARE(plain.printed, batchLineNumbered(2)); // printed once; its work stored silently
        QVERIFY(QFile::exists(snapshot));
    }

    // A totals table held by another opening past the lock wait during a replay, then let
    // go: the replay goes on (every ticket printed at once), the held lines wait in the
    // spool, and once the table is free every line's records and sums are stored once, in
    // the panel's order, none in part.
    void busyTotalsTableWaits_data() {
        QTest::addColumn<QString>("held");
        QTest::newRow("sdbf\\hab") << kHabTable;
        QTest::newRow("sdbf\\Shab") << kShabTable;
    }
    void busyTotalsTableWaits() {
        QFETCH(QString, held);
        PipelinePlant plant("sqlite");
        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        std::unique_ptr<localtable::Table> holder;
        replay(plant, *pipeline, 4, [&](int line) {
            if (line == 2) {
                holder = std::make_unique<localtable::Table>(
                    localtable::tableFilePath(WorkFolder(plant.database.folder()).path(held)),
                    localtable::OpenOptions{.mode = localtable::OpenMode::Exclusive});
            }
            if (line == 3) {
                QCOMPARE(pipeline->spool().waitingLines(), 1);
                QVERIFY2(plant.status.text().contains(u"저장 대기 배치 1건: 다른 곳에서 사용중인 테이블"),
                         qPrintable(plant.status.text()));
                QCOMPARE(plant.records("ds1000000").size(), 2); // nothing of line 2 in part
                QCOMPARE(printer.printed.count('\n'), 2);       // its ticket printed all the same
            }
            if (line == 4) holder.reset();
        });
        QVERIFY(pipeline->spool().isEmpty());
        test::verifyStoredOnceInOrder(plant, 4);
        QCOMPARE(printer.printed.count('\n'), 4);
        QCOMPARE(plant.status.text(), QStringLiteral("대기 중이던 배치를 모두 저장했습니다"));
    }

    // An unreadable spool is moved aside under a name with the time, said on the status
    // line and as a message, and a new spool starts; a spool of the earlier form (one
    // record per entry) is taken over and stored.
    void spoolFilesOfOtherRuns() {
        PipelinePlant plant("sqlite");
        MemoryPrinter printer;
        const QString path = QDir(plant.database.folder()).filePath(kSpoolFile);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[{\"line\": \"x\", \"work\": ");
        file.close();
        auto pipeline = plant.pipeline(printer);
        const QString aside =
            QDir(plant.database.folder()).filePath("pipeline_spool-unreadable-20240305-081600.json");
        QVERIFY(QFile::exists(aside));
        QVERIFY(pipeline->spool().isEmpty());
        QVERIFY2(plant.status.text().contains(aside), qPrintable(plant.status.text()));
        QCOMPARE(plant.dialogs.shown().size(), 1);
        QVERIFY(plant.dialogs.shown().front().text.contains(aside));

        pipeline.reset();
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"([{"line": "l\n", "table": "da1000000", "record": [["bno", "7"], ["m3", 6]]},
                      {"line": " 1 03.05  8:15    8\n", "table": "", "record": []}])");
        file.close();
        pipeline = plant.pipeline(printer);
        QCOMPARE(pipeline->spool().waitingLines(), 2);
        QVERIFY(pipeline->retrySpool());
        QCOMPARE(test::bnosOf(plant, "da1000000"), (QStringList{"7", "8", "8"}));
    }

    // Records the database refuses for good (a constraint: here a trigger refusing B.NO 2)
    // are tried three times, then set aside with their refusal, and the lines after them go
    // on; the state file counts them.
    void refusedRecordsAreSetAside_data() { test::addBackendRows(); }
    void refusedRecordsAreSetAside() {
        QFETCH(QString, backend);
        PipelinePlant plant(backend);
        if (plant.database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        if (backend == u"sqlite") {
            plant.run("CREATE TRIGGER refuse BEFORE INSERT ON da1000000 WHEN trim(NEW.bno) = '2' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            plant.run("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF trim(NEW.bno) = '2' THEN "
                      "RAISE EXCEPTION 'refused' USING ERRCODE = 'check_violation'; END IF; RETURN NEW; END "
                      "$$ LANGUAGE plpgsql");
            plant.run(
                "CREATE TRIGGER refuse BEFORE INSERT ON da1000000 FOR EACH ROW EXECUTE FUNCTION refuse()");
        }
        MemoryPrinter printer;
        ListenerStateFile state(QDir(plant.database.folder()).filePath(kListenerStateFile), plant.clock);
        PrintPipeline pipeline(PipelineContext{plant.state, plant.database.connection(),
                                               WorkFolder(plant.database.folder()), printer, plant.random,
                                               plant.clock, plant.dialogs, &plant.status, nullptr, &state});
        for (int bno = 1; bno <= 4; ++bno)
            pipeline.supprt(batchLineNumbered(bno));
        QVERIFY(pipeline.spool().isEmpty());
        QCOMPARE(pipeline.setAside().waitingLines(), 1);
        QVERIFY(pipeline.setAside().entries().front().line.contains("    2 "));
        QVERIFY2(pipeline.setAside().entries().front().refusal.contains(u"refused"),
                 qPrintable(pipeline.setAside().entries().front().refusal));
        QCOMPARE(test::bnosOf(plant, "da1000000"), (QStringList{"1", "1", "3", "3", "4", "4"}));
        QCOMPARE(state.state().setAsideEntries, 1);
        QVERIFY(QFile::exists(QDir(plant.database.folder()).filePath(kSetAsideFile)));
        // A table that is missing is no refusal for good: it waits, however often it is tried.
        plant.run("ALTER TABLE ds1000000 RENAME TO away");
        for (int bno = 5; bno <= 8; ++bno)
            pipeline.supprt(batchLineNumbered(bno));
        QCOMPARE(pipeline.spool().waitingLines(), 4);
        QCOMPARE(pipeline.setAside().waitingLines(), 1);
    }

    // Temporaries a run killed while it replaced its journal, snapshot or state file left
    // are removed by the next start; a fresh one (a writer may be busy) and others stay.
    void temporariesOfKilledRunsAreRemoved() {
        PipelinePlant plant("sqlite");
        const QDir work(plant.database.folder());
        const auto make = [&](const QString& name, qint64 secondsAgo) {
            QFile file(work.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[");
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
        };
        const QStringList left = {".pipeline_spool.json.Ab12Cd", ".pipeline_settings.json.x9Y8z7",
                                  ".pipeline_state.json.Qq1Ww2"};
        const QStringList kept = {".pipeline_spool.json.fresh1", ".notes.json.Ab12Cd",
                                  ".pipeline_spool.json.ab"};
        for (const QString& name : left + kept.mid(1))
            make(name, 3600);
        make(kept[0], 0);
        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        ListenerStateFile state(work.filePath(kListenerStateFile), plant.clock);
        for (const QString& name : left)
            QVERIFY2(!work.exists(name), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(work.exists(name), qPrintable(name));
    }

    // Work whose commit the server may have made before it died: each record is looked for
    // by its values and only the missing ones are inserted, on either back end.
    void workThatMayBeStoredIsNotStoredTwice_data() { test::addBackendRows(); }
    void workThatMayBeStoredIsNotStoredTwice() {
        QFETCH(QString, backend);
        PipelinePlant plant(backend);
        if (plant.database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        const RecordValues stored{{"법인코드", "159"}, {"date", QDate(2024, 3, 5)},
                                  {"bno", "7"},        {"type", "25-24-150   "},
                                  {"g1", 5844.0},      {"w1", 711.6},
                                  {"sno", 2524.0}};
        RecordValues missing = stored;
        missing[2].second = "8";
        RecordInserter inserter(plant.database.connection());
        QVERIFY(!inserter.insert("ds1000000", stored));
        QVERIFY(!inserter.storeAll({{"ds1000000", stored}, {"ds1000000", missing}}, true));
        QCOMPARE(test::bnosOf(plant, "ds1000000"), (QStringList{"7", "8"}));
        QVERIFY(!inserter.storeAll({{"ds1000000", stored}}, false)); // a new line is never looked for
        QCOMPARE(test::bnosOf(plant, "ds1000000"), (QStringList{"7", "8", "7"}));
        // Counted before the try: the same line a third time is stored only when the table
        // holds no more rows like it than before.
        QVERIFY(!inserter.storeAll({{"ds1000000", stored}}, true, {2}));
        QVERIFY(!inserter.storeAll({{"ds1000000", stored}}, true, {2}));
        QCOMPARE(test::bnosOf(plant, "ds1000000"), (QStringList{"7", "8", "7", "7"}));
    }

    // A line's table images are committed with its records and its mark, or not at all, and
    // leave the database with the next line once its tables are written: the table holds the
    // lines in hand, not the day's history.
    void tableImagesGoWithTheirRecords_data() { test::addBackendRows(); }
    void tableImagesGoWithTheirRecords() {
        QFETCH(QString, backend);
        PipelinePlant plant(backend);
        if (plant.database.skipped())
            QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");
        const RecordValues record{{"법인코드", "159"}, {"date", QDate(2024, 3, 5)},
                                  {"bno", "7"},        {"type", "25-24-150   "},
                                  {"g1", 5844.0},      {"sno", 2524.0}};
        RecordInserter inserter(plant.database.connection());
        db::DbError error;
        QVERIFY(!inserter.storeAll({{"ds1000000", record}}, false, {}, {"line-a", "[images of a]", {}}));
        const std::optional<MarkedLine> a = inserter.lookUp("line-a", &error);
        QVERIFY(a && a->stored);
        QCOMPARE(a->tableImages, QStringLiteral("[images of a]"));
        const std::optional<MarkedLine> unknown = inserter.lookUp("line-b", &error);
        QVERIFY(unknown && !unknown->stored && unknown->tableImages.isEmpty());

        // The same mark again is refused whole: no second record, the images as they were.
        QVERIFY(inserter.storeAll({{"ds1000000", record}}, false, {}, {"line-a", "[other]", {}}));
        QCOMPARE(inserter.lookUp("line-a", &error)->tableImages, QStringLiteral("[images of a]"));
        QCOMPARE(test::bnosOf(plant, "ds1000000"), QStringList{"7"});

        QVERIFY(
            !inserter.storeAll({{"ds1000000", record}}, false, {}, {"line-b", "[images of b]", "line-a"}));
        const std::optional<MarkedLine> done = inserter.lookUp("line-a", &error);
        QVERIFY(done && done->stored && done->tableImages.isEmpty());
        QCOMPARE(inserter.lookUp("line-b", &error)->tableImages, QStringLiteral("[images of b]"));
        QSqlQuery rows =
            db::execute(plant.database.connection(), "SELECT COUNT(*) FROM pipeline_line_tables");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 1);
    }

    // The database server killed during a replay and started again: the lines meanwhile
    // wait (the status line says the server is away), the connection is opened again by
    // itself, and every line's records are stored exactly once, in order.
    void serverKilledAndRestartedDuringAReplay() {
        test::OwnPostgresServer cluster;
        if (!cluster.error().isEmpty()) QSKIP(qPrintable(cluster.error()));
        PipelinePlant plant(cluster.server());
        QVERIFY2(plant.database.isOpen(), qPrintable(plant.database.error()));
        MemoryPrinter printer;
        auto pipeline = plant.pipeline(printer);
        replay(plant, *pipeline, 5, [&](int line) {
            if (line == 2) QCOMPARE(cluster.kill(), QString());
            if (line == 4) {
                QCOMPARE(pipeline->spool().waitingLines(), 2);
                QVERIFY2(plant.status.text().contains(u"서버에 연결할 수 없습니다"),
                         qPrintable(plant.status.text()));
                QCOMPARE(cluster.start(), QString());
            }
        });
        QVERIFY(pipeline->spool().isEmpty());
        test::verifyStoredOnceInOrder(plant, 5);
        QCOMPARE(printer.printed.count('\n'), 5);
    }

    // A full disk under the working folder (a 2 MB tmpfs; needs root): the spool that
    // cannot be written keeps its old file whole and says so; once there is room again and
    // the database takes records, everything is stored once.
    void fullDiskKeepsTheOldSpool() {
        if (::geteuid() != 0) QSKIP("mounting a small tmpfs needs root");
        PipelinePlant plant("sqlite");
        QTemporaryDir mountPoint;
        if (::mount("tovrel-full", qPrintable(mountPoint.path()), "tmpfs", 0, "size=2m") != 0)
            QSKIP("no tmpfs can be mounted here");
        struct Unmount {
            QString path;
            ~Unmount() { ::umount2(qPrintable(path), MNT_DETACH); }
        } unmount{mountPoint.path()};
        const QString work = mountPoint.path();
        MemoryPrinter printer;
        auto pipeline = std::make_unique<PrintPipeline>(
            PipelineContext{plant.state, plant.database.connection(), WorkFolder(work), printer, plant.random,
                            plant.clock, plant.dialogs, &plant.status});
        plant.run("ALTER TABLE ds1000000 RENAME TO away");
        for (int bno = 1; bno <= 3; ++bno)
            pipeline->supprt(batchLineNumbered(bno));
        const QString spool = QDir(work).filePath(kSpoolFile);
        QFile held(spool);
        QVERIFY(held.open(QIODevice::ReadOnly));
        const QByteArray before = held.readAll();
        held.close();
        QVERIFY(!before.isEmpty());

        // Fill the disk to the last byte.
        QFile filler(QDir(work).filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        pipeline->supprt(batchLineNumbered(4));
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(held.readAll(), before);
        held.close();
        QVERIFY(!pipeline->spool().saveError().isEmpty());
        QVERIFY2(plant.status.text().contains(u"대기 파일을 쓸 수 없어 이전 파일을 그대로 둡니다"),
                 qPrintable(plant.status.text()));

        QVERIFY(filler.remove());
        plant.run("ALTER TABLE away RENAME TO ds1000000");
        pipeline->supprt(batchLineNumbered(5));
        QVERIFY(pipeline->spool().isEmpty());
        QVERIFY(pipeline->spool().saveError().isEmpty());
        QStringList expected;
        for (int bno = 1; bno <= 5; ++bno)
            expected << QString::number(bno) << QString::number(bno);
        QCOMPARE(test::bnosOf(plant, "ds1000000"), expected);
        QCOMPARE(TotalsTables(WorkFolder(work)).readDayTotals().tm3, 30.0);
    }
};

QTEST_GUILESS_MAIN(TestPipelineFaults)
#include "tst_pipeline_faults.moc"
