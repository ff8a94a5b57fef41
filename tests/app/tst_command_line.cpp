/*
 * Runs the built tovrel program as a child process and judges it from outside: by exit code,
 * output, the files it leaves and the rows in its SQLite databases. Tests that need a plant first
 * make a demo one in a temporary folder, then run further commands on it. The helpers open a
 * database connection of their own and drop it again before they return, so none is held open
 * while the program works. The listening tests put a pair of linked pseudo-terminals in place of
 * the panel's serial line. Exit code 2 marks wrong arguments or a missing display, 1 a command
 * that could not do its work.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// `withoutDisplay`: as on a machine with no display and no platform chosen.
Run tovrel(const QStringList& args, bool withoutDisplay = false) {
    QProcess process;
    if (withoutDisplay) {
        // Starts from this process's environment and takes away only the three names, so PATH,
        // locale and the rest reach the child unchanged.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        process.setProcessEnvironment(env);
    }
    process.start(QStringLiteral(TOVREL_BINARY), args);
    // QProcess gathers both streams while it waits, so a child that prints much does not block on
    // a full pipe. The limit is one minute.
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Hashes the content alone, so file names and times play no part when two folders are compared.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList tablesOf(const QString& sqliteFile) {
    QStringList tables;
    {
        // The connection and its queries live in an inner block because removeDatabase() needs
        // them gone: with a QSqlDatabase still alive Qt warns that the connection is in use. The
        // other helpers here are built the same way.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(sqliteFile);
        if (db.open()) {
            QSqlQuery query(
                QStringLiteral("select name from sqlite_master where type = 'table' order by name"), db);
            while (query.next())
                tables.append(query.value(0).toString());
            // Rows in ds1000000 show up as an extra entry in the list, so a caller can test for an
            // empty table with the same contains() it uses for the names.
            QSqlQuery rows(QStringLiteral("select count(*) from ds1000000"), db);
            if (rows.next() && rows.value(0).toInt() != 0) tables.append(QStringLiteral("(not empty)"));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return tables;
}

// The actual records of batch 17 in the working folder's QC database.
int actualRecordsOfBatch17(const QString& work) {
    // Stays -1 when the database cannot be opened or the query fails, which keeps a failure apart
    // from a true count of 0.
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("listened"));
        db.setDatabaseName(QDir(work).filePath("data/qc.sqlite"));
        if (db.open()) {
            QSqlQuery query(
                QStringLiteral("select count(*) from da1000000 where gubun is null and bno = '17'"), db);
            if (query.next()) count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("listened"));
    return count;
}

// Runs one statement on the demo's QC database.
void runOnQc(const QString& work, const QString& sql) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("statement"));
        db.setDatabaseName(QDir(work).filePath("data/qc.sqlite"));
        // A failed QVERIFY marks the test as failed but returns from this helper only; the calling
        // test goes on.
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("statement"));
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the arguments, the exit code and a part of the message. Code 2 stands for
    // arguments that cannot be used as given; the missing folder gets 1, because its arguments are
    // well formed and only the work fails.
    void wrongArgumentsFailClearly_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command";
        QTest::newRow("option without value") << QStringList{"--workdir"} << 2 << "--workdir needs a value";
        QTest::newRow("bad seed") << QStringList{"--seed", "x", "demo"} << 2 << "--seed needs a whole number";
        QTest::newRow("missing folder")
            << QStringList{"--workdir", "/nonexistent/plant", "config", "show"} << 1 << "does not exist";
        // An option followed by an empty text is refused with the same words as one with nothing
        // after it, so an empty value is not quietly replaced by a default.
        QTest::newRow("empty unit") << QStringList{"qc", "query", "--date", "2024.03.05", "--unit", ""} << 2
                                    << "--unit needs a value";
        QTest::newRow("empty folder")
            << QStringList{"--workdir", "", "config", "show"} << 2 << "--workdir needs a value";
        // Far above the upper bound of 3660 days, which the message has to name.
        QTest::newRow("too many demo days")
            << QStringList{"demo", "--days", "100000"} << 2 << "from 1 to 3660";
        QTest::newRow("db without init") << QStringList{"db", "drop"} << 2 << "usage: tovrel db init";
    }
    void wrongArgumentsFailClearly() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Run run = tovrel(args);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // What a command cannot do, it says, with a non-zero exit code: screens without a
    // display, config show without config.sup, an export of a day without production.
    void commandsSayWhatIsWrong_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withoutDisplay");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // With no arguments of its own this row passes only --workdir, so it is the plain start of
        // the station that asks for a display.
        QTest::newRow("station without display")
            << QStringList{} << true << 2 << "needs a display (or QT_QPA_PLATFORM=offscreen)";
        QTest::newRow("screen without display") << QStringList{"--screen", "mixfiles"} << true << 2
                                                << "needs a display (or QT_QPA_PLATFORM=offscreen)";
        QTest::newRow("config show without config.sup")
            << QStringList{"config", "show"} << false << 1 << "no config.sup";
        // No unit is given, so the message also shows that unit 1 is the default.
        QTest::newRow("export of a day without production")
            << QStringList{"qc", "export", "--date", "2001.01.01"} << false << 1
            << "nothing to export: no production on 2001.01.01 for unit 1";
    }
    void commandsSayWhatIsWrong() {
        QFETCH(QStringList, args);
        QFETCH(bool, withoutDisplay);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Static, so the rows of the table share one folder: the first row to run makes the demo
        // plant, and the later ones find it there.
        static QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        if (!QFileInfo::exists(work)) QCOMPARE(tovrel({"demo", "--workdir", work, "--days", "1"}).code, 0);
        // Taken away for each row, not only for the one about config.sup. From the second row on
        // there is nothing left to remove, and remove() just returns false.
        QFile::remove(QDir(work).filePath("config.sup"));
        const Run run = tovrel(QStringList{"--workdir", work} + args, withoutDisplay);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    void versionIsPrinted() {
        const Run run = tovrel({"--version"});
        QCOMPARE(run.code, 0);
        // Compared whole, line end included, so one more line on standard output would fail the
        // test.
        QCOMPARE(run.out, QStringLiteral("tovrel 1.0\n"));
    }

    // --help and the README's command list name the same commands and options.
    void helpListsTheCommands() {
        const Run run = tovrel({"--help"});
        QCOMPARE(run.code, 0);
        QFile readme(QStringLiteral(TOVREL_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString listed = QString::fromUtf8(readme.readAll());
        // Each text must stand word for word in both places, so a changed usage line has to be
        // changed in the program's help, in the README and here.
        for (const char* command :
             {"demo [--days N] [--seed S]", "db init [--plant]", "config show", "--workdir DIR", "--seed N",
              "--version", "qc query --date yyyy.mm.dd [--unit N] [--format csv]",
              "qc written [--date yyyy.mm.dd] [--unit N] [--format csv]",
              "qc export --date yyyy.mm.dd [--written] [--unit N]", "prodbrowse [--date yyyy.mm.dd]",
              "pipeline replay [FILE] [--printer PORT|FILE]",
              "pipeline listen --port PORT [--printer PORT|FILE]", "--today yyyy.mm.dd",
              "panel counts --date yyyy.mm.dd [--unit N]", "report LAYOUT --table FILE",
              "listing sil|sup --date yyyy.mm.dd [--unit N] [--table FILE] [--print]",
              "totals by-date|by-mix|mix --from yyyy.mm.dd --to yyyy.mm.dd [--code N] [--print]"}) {
            QVERIFY2(run.out.contains(QLatin1String(command)), command);
            QVERIFY2(listed.contains(QLatin1String(command)), command);
        }
    }

    // The same seed makes the same plant, byte for byte; a new folder gets the empty schema.
    void demoIsReproducibleAndInitMakesTheSchema() {
        QTemporaryDir dir;
        for (const char* name : {"demo-a", "demo-b"})
            QCOMPARE(tovrel({"demo", "--workdir", dir.filePath(name), "--days", "3", "--seed", "7"}).code, 0);
        // The two plants lie in folders with different names and are made one after the other, so
        // equal hashes also show that neither the path nor the time of the run gets into these
        // files.
        for (const char* file : {"data/qc.sqlite", "data/silo.sqlite", "data/panel1.sqlite", "config.sup"})
            QVERIFY2(fileHash(dir.filePath(QStringLiteral("demo-a/") + file)) ==
                         fileHash(dir.filePath(QStringLiteral("demo-b/") + file)),
                     file);

        // A new plant's folder need not exist yet.
        const Run init = tovrel({"--workdir", dir.filePath("fresh"), "db", "init"});
        QVERIFY2(init.code == 0, qPrintable(init.err));
        const QStringList qc = tablesOf(dir.filePath("fresh/data/qc.sqlite"));
        for (const char* table :
             {"ds1000000", "da1000000", "headers", "mdesign", "pp1", "pp2", "rand1", "rand2", "etc1", "etc2"})
            QVERIFY2(qc.contains(QLatin1String(table)), table);
        // The entry tablesOf adds when ds1000000 holds rows: a new schema must come without any.
        QVERIFY(!qc.contains(QStringLiteral("(not empty)")));
        QVERIFY(tablesOf(dir.filePath("fresh/data/silo.sqlite")).contains(QStringLiteral("ds1000000")));
        // Running it again changes nothing and still succeeds; --plant adds the item names.
        QCOMPARE(tovrel({"--workdir", dir.filePath("fresh"), "db", "init"}).code, 0);
        const Run plant = tovrel({"--workdir", dir.filePath("fresh"), "db", "init", "--plant"});
        QVERIFY2(plant.code == 0 && plant.out.contains("headers"), qPrintable(plant.out + plant.err));
    }

    // config.sup as the start-up reads it; the two folder fields before the built-in values
    // replace them. Then the folders the run uses, local: the super-print folder from
    // config.sup's installation folder and panel digit under drive c.
    void configShowPrintsTheFields() {
        QTemporaryDir dir;
        // A record of 60 blanks with its fields at fixed offsets, counted from 0: one digit at 4,
        // the drive letter at 36 and the folder name in the 20 bytes from 39 to 58.
        QByteArray record(60, ' ');
        record.replace(4, 1, "3");
        record.replace(36, 1, "E");
        // The text must be as long as the part it replaces, or the record would change its length;
        // left(20) holds it to that. The blanks before and after the name are there to be trimmed.
        record.replace(39, 20, QByteArray("  plant\\bp2         ").left(20));
        QFile file(dir.filePath("config.sup"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(record);
        file.close();
        const Run run = tovrel({"--workdir", dir.path(), "config", "show"});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.contains("sha_d=E:\n"), qPrintable(run.out));
        // The blanks are gone and a closing backslash has been added: "  plant\bp2  " prints as
        // "plant\bp2\". The line end in the searched text proves that nothing follows.
        QVERIFY2(run.out.contains("def_dir=plant\\bp2\\\n"), qPrintable(run.out));
        // The program prints resolved paths, and a temporary folder may be reached through a
        // symbolic link, so the expected lines are built from the canonical path.
        const QString root = QDir(dir.path()).canonicalPath();
        for (const QString& line :
             {"work_folder=" + root, "drive_c=" + root + "/drives/c", "drive_d=" + root + "/drives/d",
              "super_print_folder=" + root + "/drives/c/plant/bp2/tovrel/data3/",
              "replay_capture=" + root + "/REPORT0.txt", "mix_files_folder=" + root + "/drives/c/zkqc/mdbf/",
              "listing_folder=" + root + "/pdata1"})
            QVERIFY2(run.out.contains(line + '\n'), qPrintable(line + "\n" + run.out));
        QVERIFY2(run.out.contains("search_path=" + root + "/prg;" + root + "/form;"), qPrintable(run.out));
    }

    // A demo day's panel capture replays through the pipeline: four records per batch line,
    // the printer text in the file, nothing left in the spool.
    void demoCaptureReplays() {
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        QCOMPARE(tovrel({"demo", "--workdir", work, "--days", "1"}).code, 0);
        // The fresh demo holds the day's records already: only what the replay adds counts.
        const auto printRecords = [&work] {
            // Adds up the rows without a gubun in both tables with a single query. As in the
            // helpers above, -1 means that the count could not be taken.
            int count = -1;
            {
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("replayed"));
                db.setDatabaseName(QDir(work).filePath("data/qc.sqlite"));
                if (db.open()) {
                    QSqlQuery query(
                        QStringLiteral("select (select count(*) from ds1000000 where gubun is null) + "
                                       "(select count(*) from da1000000 where gubun is null)"),
                        db);
                    if (query.next()) count = query.value(0).toInt();
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("replayed"));
            return count;
        };
        const int before = printRecords();
        QVERIFY(before >= 0);
        int batchLines = 0;
        QFile capture(QDir(work).filePath("REPORT0.txt"));
        QVERIFY(capture.open(QIODevice::ReadOnly));
        // The capture is a run of records, each closed by a slash. A batch line is known by the
        // colon of its time, as in "8:15"; lines with TOTAL are left out.
        for (const QByteArray& line : capture.readAll().split('/'))
            if (line.contains(':') && !line.contains("TOTAL")) ++batchLines;
        // Without this a capture with no batch line would pass the last check as 0 = 0.
        QVERIFY(batchLines > 0);

        const QString printer = dir.filePath("printer.txt");
        // No file is named, so the replay takes REPORT0.txt from the working folder, the same file
        // the batch lines were counted in.
        const Run run = tovrel({"--workdir", work, "pipeline", "replay", "--printer", printer});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        QVERIFY(QFileInfo(printer).size() > 169);
        // The sum runs over both tables. One batch line puts two rows into da1000000, as the tests
        // on batch 17 count them, which leaves two for ds1000000.
        QCOMPARE(printRecords() - before, 4 * batchLines);
    }

    // A batch the database refuses for good (a trigger refuses batch 17) is set aside after
    // three tries; `pipeline spool` lists it, puts it back once the cause is gone, or drops it.
    void refusedBatchIsSetAsideAndTakenBack() {
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        QCOMPARE(tovrel({"demo", "--workdir", work, "--days", "1"}).code, 0);
        const int before = actualRecordsOfBatch17(work);
        // trim() lets the trigger match a batch number stored with blanks around it. RAISE(ABORT)
        // makes the insert fail with this text, which the spool list has to show further down.
        runOnQc(work, "CREATE TRIGGER refuse BEFORE INSERT ON da1000000 WHEN trim(NEW.bno) = '17' "
                      "BEGIN SELECT RAISE(ABORT, 'batch 17 refused'); END");
        const QString capture = dir.filePath("capture.txt");
        QFile file(capture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One batch line closed by its slash; the batch number 17 is the fourth field.
        file.write(" 1 03.05  8:15   17 252425-24-150   12 34 6.00  1.0  1.5  5.0  4.5  3.0  5.0"
                   "  4.0 10.0  8.0 5850    0 5262 1204 1980  210   65  5139  204 11.88  0.00  2.40/");
        file.close();
        const QString printer = dir.filePath("printer.txt");
        QCOMPARE(tovrel({"--workdir", work, "pipeline", "replay", capture, "--printer", printer}).code, 1);
        // An empty capture brings no batch of its own, so replaying it does nothing but try again
        // what is waiting.
        QFile empty(dir.filePath("empty.txt"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // Set aside at its third try: said, and the run fails.
        const Run setAside =
            tovrel({"--workdir", work, "pipeline", "replay", empty.fileName(), "--printer", printer});
        QCOMPARE(setAside.code, 1);
        QVERIFY2(setAside.out.contains("set aside"), qPrintable(setAside.out));

        Run list = tovrel({"--workdir", work, "pipeline", "spool", "list"});
        QCOMPARE(list.code, 0);
        // Accepts the line with or without extra blanks in front of its text.
        QVERIFY2(list.out.contains("set aside 1:    1 03.05  8:15   17") ||
                     list.out.contains("set aside 1:  1 03.05"),
                 qPrintable(list.out));
        QVERIFY2(list.out.contains("batch 17 refused") && list.out.contains("0 waiting, 1 set aside"),
                 qPrintable(list.out));
        // The list holds a single entry, number 1, so a retry of number 2 has to fail.
        QCOMPARE(tovrel({"--workdir", work, "pipeline", "spool", "retry", "2"}).code, 1);

        // The trigger must go before the retry, or the next replay would be refused like the ones
        // before it.
        runOnQc(work, "DROP TRIGGER refuse");
        QCOMPARE(tovrel({"--workdir", work, "pipeline", "spool", "retry", "1"}).code, 0);
        // The batch is waiting again after the retry, and this replay of the empty file takes it
        // along. Exit code 0 says that nothing was refused this time.
        QCOMPARE(
            tovrel({"--workdir", work, "pipeline", "replay", empty.fileName(), "--printer", printer}).code,
            0);
        // One batch line gives two rows here, and the repeated tries have not doubled them.
        QCOMPARE(actualRecordsOfBatch17(work), before + 2);
        list = tovrel({"--workdir", work, "pipeline", "spool", "list"});
        QVERIFY2(list.out.contains("0 waiting, 0 set aside"), qPrintable(list.out));
    }

    // What the pipeline cannot open is named: the capture file, the panel's port.
    void pipelineNamesWhatFailed_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("capture file") << QStringList{"pipeline", "replay", "nosuchfile"}
                                      << QStringList{"화일 열기 에라 ....", "nosuchfile"};
        QTest::newRow("panel port") << QStringList{"pipeline", "listen", "--port", "/dev/nosuchport"}
                                    << QStringList{"panel", "/dev/nosuchport"};
    }
    void pipelineNamesWhatFailed() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, named);
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        QCOMPARE(tovrel({"demo", "--workdir", work, "--days", "1"}).code, 0);
        // The printer is a plain file in the temporary folder, so these runs need no printer
        // device.
        const Run run =
            tovrel(QStringList{"--workdir", work} + args + QStringList{"--printer", dir.filePath("p.txt")});
        QCOMPARE(run.code, 1);
        for (const QString& text : named)
            QVERIFY2(run.err.contains(text), qPrintable(run.err));
    }

    // SIGTERM stops a listening pipeline cleanly: the line that has begun to arrive is
    // finished and stored, and the status lines reach the log that stdout goes to as they
    // are written, not only at the end.
    void listenStopsCleanlyOnSigterm() {
        if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is not installed");
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        QCOMPARE(tovrel({"demo", "--workdir", work, "--days", "1"}).code, 0);
        const QString panelA = dir.filePath("panelA"), panelB = dir.filePath("panelB");
        QProcess socat;
        // socat links two pseudo-terminals, so what is written to panelB arrives at panelA as if
        // from a serial line. raw and echo=0 keep the terminals from changing the bytes or sending
        // them back.
        socat.start("socat", {"pty,raw,echo=0,link=" + panelA, "pty,raw,echo=0,link=" + panelB});
        // The two links appear only once socat has made its terminals; before that there is no
        // port to open.
        QVERIFY(
            QTest::qWaitFor([&] { return QFileInfo::exists(panelA) && QFileInfo::exists(panelB); }, 5000));

        // The demo's own actual records of its batch 17 stay as they are.
        const int before = actualRecordsOfBatch17(work);
        const QString log = dir.filePath("listen.log");
        QProcess listen;
        listen.setStandardOutputFile(log);
        listen.start(QStringLiteral(TOVREL_BINARY), {"--workdir", work, "pipeline", "listen", "--port",
                                                     panelA, "--printer", dir.filePath("printer.txt")});
        // Opens the log anew at each call, so a poll sees what has been written up to that moment.
        // Until the file exists the text is empty.
        const auto logText = [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // Neither data nor signal is sent before the program says that it listens, so the signal
        // cannot fall into its start-up.
        QVERIFY(QTest::qWaitFor([&] { return logText().contains("listening on"); }, 20000));

        QFile panel(panelB);
        // Unbuffered, so the first part leaves at once. A buffered file could hold it back, and
        // the signal would then come before any line had begun.
        QVERIFY(panel.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray line =
            " 1 03.05  8:15   17 252425-24-150   12 34 6.00  1.0  1.5  5.0  4.5  3.0  5.0"
            "  4.0 10.0  8.0 5850    0 5262 1204 1980  210   65  5139  204 11.88  0.00  2.40/";
        // The first 60 bytes go out without the closing slash, so the signal comes in the middle
        // of a line. The pause gives the program time to read them.
        panel.write(line.left(60));
        QTest::qWait(200);
        ::kill(static_cast<pid_t>(listen.processId()), SIGTERM);
        // Lets the signal be dealt with before the rest of the line follows. A program that
        // stopped at once would miss that rest, and the batch would not be stored.
        QTest::qWait(300);
        panel.write(line.mid(60));
        QVERIFY(listen.waitForFinished(15000));
        // A process ended by the signal itself would report CrashExit, so this shows that the
        // program caught it and ended by its own way out.
        QCOMPARE(listen.exitStatus(), QProcess::NormalExit);
        QCOMPARE(listen.exitCode(), 0);
        QVERIFY2(logText().contains("stopping"), qPrintable(logText()));

        QCOMPARE(actualRecordsOfBatch17(work), before + 2);
        socat.terminate();
        socat.waitForFinished(2000);
    }

    // The QC database away when the service starts (its folder gone, as a share that is not
    // mounted yet): the listener opens the panel's port all the same and prints what comes;
    // once the database is back, the next line stores what waited, and its own, once.
    void listenStartsWhileTheDatabaseIsAway() {
        if (QStandardPaths::findExecutable("socat").isEmpty()) QSKIP("socat is not installed");
        QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        QCOMPARE(tovrel({"demo", "--workdir", work, "--days", "1"}).code, 0);
        const int before = actualRecordsOfBatch17(work);
        const QString panelA = dir.filePath("panelA"), panelB = dir.filePath("panelB");
        QProcess socat;
        socat.start("socat", {"pty,raw,echo=0,link=" + panelA, "pty,raw,echo=0,link=" + panelB});
        QVERIFY(
            QTest::qWaitFor([&] { return QFileInfo::exists(panelA) && QFileInfo::exists(panelB); }, 5000));
        // Moved only now: the demo run and the count in `before` both need data/ in its place.
        QVERIFY(QDir(work).rename("data", "data.away"));

        const QString log = dir.filePath("listen.log");
        const QString printer = dir.filePath("printer.txt");
        QProcess listen;
        listen.setStandardOutputFile(log);
        listen.start(QStringLiteral(TOVREL_BINARY),
                     {"--workdir", work, "pipeline", "listen", "--port", panelA, "--printer", printer});
        // Returns raw bytes, so the printer file can be searched for the panel line without any
        // decoding.
        const auto text = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY2(QTest::qWaitFor([&] { return text(log).contains("listening on"); }, 20000),
                 text(log).constData());

        QFile panel(panelB);
        QVERIFY(panel.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Kept without the closing slash, because this is the text looked for in the printer file;
        // the slash is added at each write.
        const QByteArray line =
            " 1 03.05  8:15   17 252425-24-150   12 34 6.00  1.0  1.5  5.0  4.5  3.0  5.0"
            "  4.0 10.0  8.0 5850    0 5262 1204 1980  210   65  5139  204 11.88  0.00  2.40";
        panel.write(line + '/');
        // Besides checking the print, this wait makes sure that the first batch was handled while
        // the database was still away.
        QVERIFY2(QTest::qWaitFor([&] { return text(printer).contains(line); }, 10000), text(log).constData());

        QVERIFY(QDir(work).rename("data.away", "data"));
        // Taken before the second line is sent. That line prints as a ticket and not as the raw
        // text, so the test waits for the file to grow rather than for known words.
        const qsizetype printed = text(printer).size();
        panel.write(line + '/');
        // With the settings read again, the plant's synthesized ticket.
        QVERIFY2(QTest::qWaitFor([&] { return text(printer).size() > printed; }, 10000),
                 text(log).constData());
        // Looked for without a further wait, so the message has to be in the log by the time the
        // ticket has been printed.
        QVERIFY(text(log).contains("대기 중이던 배치를 모두 저장했습니다"));
        ::kill(static_cast<pid_t>(listen.processId()), SIGTERM);
        QVERIFY(listen.waitForFinished(15000));
        QCOMPARE(listen.exitCode(), 0);
        // Two lines of two records each: 2 + 2 = 4. A batch that was stored both from the spool
        // and again later would push the count above that.
        QCOMPARE(actualRecordsOfBatch17(work), before + 4);
        socat.terminate();
        socat.waitForFinished(2000);
    }

    // The basic-data screens open on a demo folder and run until the system ends them.
    void screensOpen_data() {
        QTest::addColumn<QStringList>("screen");
        QTest::newRow("basedata") << QStringList{"--screen", "basedata"};
        QTest::newRow("mixfiles") << QStringList{"--screen", "mixfiles"};
        QTest::newRow("dataconditions") << QStringList{"--screen", "dataconditions"};
    }
    void screensOpen() {
        QFETCH(QStringList, screen);
        // One demo folder for the three screens, made by whichever row runs first.
        static QTemporaryDir dir;
        const QString work = dir.filePath("plant");
        if (!QFileInfo::exists(work)) QCOMPARE(tovrel({"demo", "--workdir", work, "--days", "1"}).code, 0);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child draws on Qt's offscreen platform and takes its dialogs on the console, so the
        // screens open on a machine without a display.
        env.insert("TOVREL_DIALOGS", "console");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", dir.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TOVREL_BINARY), QStringList{"--workdir", work} + screen);
        QVERIFY(process.waitForStarted());
        // Still running after a second and a half is the success here: waitForFinished() returns
        // false at its time limit. A screen that ends earlier fails the test with its error
        // output.
        QVERIFY2(!process.waitForFinished(1500),
                 qPrintable(QString::fromUtf8(process.readAllStandardError())));
        // On Unix this sends SIGTERM. The program has five seconds to end; its exit code is not
        // looked at.
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
    }

    void unreachableDatabaseFailsInit() {
        QTemporaryDir dir;
        QFile settings(dir.filePath("tovrel.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // Chooses the ODBC backend in place of SQLite and names a server on the local machine, so
        // the failure does not depend on a network.
        settings.write("[database]\nbackend=odbc\n[qc]\nserver=127.0.0.1,1\ndatabase=qc\nuser=qc\n"
                       "driver=PostgreSQL Unicode\n");
        settings.close();
        settings.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const Run run = tovrel({"--workdir", dir.path(), "db", "init"});
        // Code 1 and not 2: the arguments are right, the work failed. Both texts must be there,
        // the Korean message and the English reason.
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("서버연결실패(1) 작업중지")), qPrintable(run.err));
        QVERIFY2(run.err.contains("cannot be reached"), qPrintable(run.err));
    }
};

// This process opens no window, so it needs only a QCoreApplication and no display; the screens
// run in the child processes.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
