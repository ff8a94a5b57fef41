/*
 * Runs the program's qc commands as a user would from a command line and checks exit code,
 * standard output and standard error. The query, written-data, export and failure tests first
 * build a plant and write its settings file, since each run is given just a work folder and
 * arguments; database changes a test needs are made before the run that should see them. CSV
 * output goes through csvRows, which splits lines with csvFields and keys the values by column
 * name. The usage test runs in an empty folder instead, with its cases in a data table.
 */
#include "shell/schema.h"
#include "support/qc_test_plant.h"
#include "support/tovrel_process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using test::QcTestPlant;

namespace {

using test::Run;
using test::runTovrel;

// One CSV line into its fields: quoted fields may hold commas and doubled quotes.
QStringList csvFields(const QString& line) {
    // Starts with one empty field, so an empty line gives one field and a trailing comma gives a
    // last empty one. For example, 0005,"보통,""특""" becomes two fields, 0005 and 보통,"특".
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A doubled quote counts as a literal one only inside quotes, so this test must come
        // before the toggle below. Outside quotes the first of two quotes opens the field and the
        // second closes it, which makes "" an empty field.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            fields.last() += c;
            // Steps over the second quote of the pair, which would otherwise end the quoted part
            // early.
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// The data lines of a CSV output, each by the header's column names.
QList<QVariantMap> csvRows(const QString& output, QStringList* header = nullptr) {
    // Needs output with at least a header line, so callers check the exit code first. Lines are
    // cut before quotes are looked at, so a field must not hold a line break.
    QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    const QStringList names = csvFields(lines.takeFirst());
    // A QVariantMap sorts its keys, so the printed column order survives only in this list.
    if (header) *header = names;
    QList<QVariantMap> rows;
    for (const QString& line : lines) {
        const QStringList fields = csvFields(line);
        QVariantMap row;
        // A line shorter than the header leaves its last columns out of the map; they then read as
        // empty strings, the same as empty fields.
        for (qsizetype i = 0; i < names.size() && i < fields.size(); ++i)
            row.insert(names[i], fields[i]);
        rows.append(row);
    }
    return rows;
}

// The order matters as well as the names: the header is compared with this list as a whole.
const QStringList kWorkTableColumns = {
    "bn",   "cn",     "date",   "time",   "bno",    "sno",   "type", "cno",    "m3",     "g1",
    "g2",   "g3",     "s1",     "s2",     "s3",     "c1",    "c2",   "c3",     "w1",     "w2",
    "w3",   "ad1",    "ad2",    "ad3",    "ad4",    "ssms1", "sms1", "n28t",   "n28c",   "mixtime",
    "air",  "spare1", "spare2", "spare3", "spare4", "bp",    "bcnt", "s_gol1", "s_gol2", "s_gol3",
    "s_w1", "s_w2",   "s_wc1",  "s_wc2",  "s_wc3",  "s_sa1"};

} // namespace

// Qt Test runs each private slot as a test, once for each row its matching _data slot adds.
class TestQcCommands : public QObject {
    Q_OBJECT
private slots:
    void queryPrintsTheTruckRows_data() { test::addBackendRows(); }
    // The production query of the screen, printed: the work table's columns, the worked
    // example's derived values; a missing reading filled the same at every run.
    void queryPrintsTheTruckRows() {
        TOVREL_QC_TEST_PLANT(plant);
        plant.writeSettingsFile();
        const QStringList arguments = {"qc", "query", "--date", "2024.03.05", "--format", "csv"};
        const Run run = runTovrel(plant.workFolder(), arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        QStringList header;
        const QList<QVariantMap> rows = csvRows(run.out, &header);
        // Checked before the values, because a misnamed column would otherwise show up below as an
        // empty string.
        QCOMPARE(header, kWorkTableColumns);
        QCOMPARE(rows.size(), 3);
        const QVariantMap& example = rows[0];
        QCOMPARE(example["date"].toString(), QStringLiteral("2024.03.05"));
        QCOMPARE(example["time"].toString(), QStringLiteral("08:01:00"));
        QCOMPARE(example["bn"].toString(), QStringLiteral("0002"));
        QCOMPARE(example["cn"].toString(), QStringLiteral("12"));
        QCOMPARE(example["bno"].toString(), QString());
        QCOMPARE(example["bcnt"].toString(), QString());
        QCOMPARE(example["m3"].toString(), QStringLiteral("1.00"));
        QCOMPARE(example["ssms1"].toString(), QStringLiteral("5.00"));
        QCOMPARE(example["s_w1"].toString(), QStringLiteral("120.0"));
        QCOMPARE(example["s_gol1"].toString(), QStringLiteral("760.0"));
        QCOMPARE(example["s_wc1"].toString(), QStringLiteral("50.00"));
        QCOMPARE(example["s_sa1"].toString(), QStringLiteral("46.90"));
        QCOMPARE(example["n28t"].toString(), QString());
        QCOMPARE(rows[1]["type"].toString(), QStringLiteral("보통,\"특\""));
        QCOMPARE(rows[2]["time"].toString(), QStringLiteral("093000"));

        // No meter reading: the panel's 3.0 stands in for it, the same at every run.
        QCOMPARE(rows[1]["ssms1"].toString(), QStringLiteral("3.00"));
        // Compares the whole output of a second run, so a value that varies between runs in any
        // row fails here.
        QCOMPARE(runTovrel(plant.workFolder(), arguments).out, run.out);

        const Run table = runTovrel(plant.workFolder(), {"qc", "query", "--date", "2024.03.05"});
        QCOMPARE(table.exitCode, 0);
        const QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
        // One caption line and three trucks. Unlike the CSV, this form is headed by captions, not
        // column names.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(QStringLiteral("날짜")) && lines[0].endsWith(QStringLiteral("공기량")),
                 qPrintable(lines[0]));
        // The two blanks on each side make sure the value stands apart from its neighbours.
        QVERIFY2(lines[1].contains(QStringLiteral("  120.0  ")), qPrintable(lines[1]));
    }

    void writtenAndExport_data() { test::addBackendRows(); }
    // The written-data query over every day, newest first, and the export of either query,
    // whose path is printed.
    void writtenAndExport() {
        TOVREL_QC_TEST_PLANT(plant);
        plant.writeSettingsFile();
        // Three written truck rows of the worked example's quantities, over two days.
        const db::Dialect dialect = plant.silo().dialect;
        const QStringList columns = {"date", "time", "bno", "cno", "ssms1", "sms1", "s1",
                                     "s2",   "s3",   "g1",  "g2",  "g3",    "w1",   "w2",
                                     "w3",   "c1",   "c2",  "c3",  "gubun", "bp"};
        // Names are quoted for the dialect in use, and the placeholders below are counted from the
        // same list, so the statement follows any change to the columns.
        QStringList quoted;
        for (const QString& column : columns)
            quoted.append(db::quoteIdentifier(dialect, column));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(writtenCopyTable(dialect, plant.qcDatabaseName()), quoted.join(", "),
                                        QStringList(columns.size(), "?").join(", "));
        // The last 14 of the 20 columns, s1 to bp, in the order listed above. Each insert puts its
        // own six values, date to sms1, in front; a column added or moved must be matched here.
        const QVariantList quantities = {400.0, 400.0, 0.0,   450.0, 450.0, 0.0, 80.0,
                                         0.0,   0.0,   240.0, 0.0,   0.0,   1,   1};
        plant.run(plant.silo(), insert,
                  QVariantList{QDate(2024, 3, 4), "10:00:00", "0031", "5", 52.0, 4.0} + quantities);
        plant.run(plant.silo(), insert,
                  QVariantList{QDate(2024, 3, 5), "09:00:00", "0032", "5", 50.0, 4.0} + quantities);
        plant.run(plant.silo(), insert,
                  QVariantList{QDate(2024, 3, 5), "08:00:00", "0033", "5", 45.0, 4.0} + quantities);

        const Run written = runTovrel(plant.workFolder(), {"qc", "written", "--format", "csv"});
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        const QList<QVariantMap> rows = csvRows(written.out);
        QCOMPARE(rows.size(), 3);
        // Days run backwards but times within a day run forwards: 0033 at 08:00 comes before 0032
        // at 09:00, and 0031 of the day before is last.
        QCOMPARE(rows[0]["bn"].toString(), QStringLiteral("0033"));
        QCOMPARE(rows[1]["bn"].toString(), QStringLiteral("0032"));
        QCOMPARE(rows[2]["bn"].toString(), QStringLiteral("0031"));
        // Equals the 80 in w1 plus 5 percent of the 800 in s1 and s2.
        QCOMPARE(rows[1]["s_w1"].toString(), QStringLiteral("120.0"));
        // The table holds tenths of a percent: 52.0 is printed as 5.20.
        QCOMPARE(rows[2]["ssms1"].toString(), QStringLiteral("5.20"));
        // The rows were inserted with bp 1, so unit 2 has none and the single line break is the
        // header's.
        QCOMPARE(runTovrel(plant.workFolder(), {"qc", "written", "--unit", "2", "--format", "csv"})
                     .out.count(u'\n'),
                 1);

        const QString folder = QDir(plant.workFolder()).filePath("drives/c/excel/");
        // No written row is dated 2024.03.01; with --written the date still goes into the file
        // name.
        for (const QStringList& exportArguments :
             {QStringList{"qc", "export", "--date", "2024.03.05"},
              QStringList{"qc", "export", "--date", "2024.03.01", "--written"}}) {
            const Run exported = runTovrel(plant.workFolder(), exportArguments);
            QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
            const QString path = exported.out.trimmed();
            // Index 3 is the date in both argument lists. It is copied because remove changes the
            // string in place: 2024.03.05 becomes 20240305.
            const QString day = QString(exportArguments[3]).remove(u'.');
            // The part between the day and the extension is left unchecked, as it differs from run
            // to run.
            QVERIFY2(path.startsWith(folder + "DataSet_" + day + "_") && path.endsWith(".Xlsx"),
                     qPrintable(path));
            QVERIFY(QFileInfo(path).size() > 0);
        }
    }

    void failuresAreReported_data() { test::addBackendRows(); }
    void failuresAreReported() {
        TOVREL_QC_TEST_PLANT(plant);
        plant.writeSettingsFile();
        // Dropped after the plant is built and before the run, so the query itself meets the
        // missing table.
        plant.run(plant.qc(), "DROP TABLE headers");
        const Run run =
            runTovrel(plant.workFolder(), {"qc", "query", "--date", "2024.03.05", "--format", "csv"});
        QCOMPARE(run.exitCode, 1);
        // Nothing may reach standard output on failure, not even a header, so the error cannot be
        // mistaken for data.
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("작업중지(헤더): ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("2024.03.05 일자 헤더 조회 실패")), qPrintable(run.err));
    }

    // Exit code 2 stands for arguments that are refused, 1 for a command that was accepted but
    // failed. The text in "says" need only occur somewhere in standard error.
    void usageAndSetupErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("no date") << QStringList{"qc", "query"} << 2 << "qc query needs --date yyyy.mm.dd";
        QTest::newRow("export without date")
            << QStringList{"qc", "export", "--written"} << 2 << "needs --date";
        QTest::newRow("date spelt otherwise")
            << QStringList{"qc", "query", "--date", "2024-03-05"} << 2 << "--date needs a day as yyyy.mm.dd";
        // Has the right shape but is no calendar day, February 2024 having 29 days, so a check of
        // the pattern alone would let it through.
        QTest::newRow("no such day") << QStringList{"qc", "query", "--date", "2024.02.30"} << 2
                                     << "yyyy.mm.dd";
        QTest::newRow("unit 3") << QStringList{"qc", "written", "--unit", "3"} << 2 << "--unit is 1 or 2";
        QTest::newRow("other format")
            << QStringList{"qc", "written", "--format", "json"} << 2 << "--format takes csv";
        QTest::newRow("unknown action") << QStringList{"qc", "print"} << 2 << "usage: tovrel qc";
        QTest::newRow("stray argument")
            << QStringList{"qc", "written", "extra"} << 2 << "unexpected argument";
        // The embedded databases the default settings name do not exist.
        QTest::newRow("no databases") << QStringList{"qc", "written"} << 1 << "서버연결실패(1) 작업중지";
    }
    void usageAndSetupErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        // A new folder for each row, deleted at the end of the test, so no settings or files carry
        // over from one row to the next.
        QTemporaryDir empty;
        const Run run = runTovrel(empty.path(), arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
};

// Needs no display, since this main creates a QCoreApplication.
QTEST_GUILESS_MAIN(TestQcCommands)
#include "tst_qc_commands.moc"
