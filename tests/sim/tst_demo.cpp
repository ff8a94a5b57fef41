/*
 * Makes demo folders with makeDemoFolder and reads their databases and station files back the way
 * the plant's screens and imports would. One folder of 30 days, made with seed 1 and ending on
 * kToday, is built once and then just read; tests that need another seed, length or day make their
 * own beside it. Reader opens each database read-only, and Load gathers batches into truck loads
 * again. Many expected counts follow from kToday and the 30 days, so changing either means working
 * them out anew.
 */
#include "shell/update_source.h"
#include "sim/demo_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <stdexcept>

using namespace tovrel::sim;

namespace {

// Thirty days ending here start on Thursday 18 April and take in four Sundays: 21 and 28 April, 5
// and 12 May.
const QDate kToday(2024, 5, 17); // a Friday
const QStringList kDatabases{"data/qc.sqlite", "data/silo.sqlite", "data/panel1.sqlite",
                             "data/panel2.sqlite"};

// A file that can't be opened gives an empty result. Two missing files would therefore compare
// equal, so a caller has to rule out the empty hash first.
QByteArray fileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// A read connection to one database of a demo folder.
class Reader {
public:
    // The connection is named after the path, and Qt keeps one connection per name, so a path
    // should have one Reader at a time.
    explicit Reader(const QString& path) : m_name(QStringLiteral("tst_demo:") + path) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        // Opened read-only, SQLite does not create a missing file, so a wrong path fails here
        // instead of giving an empty database. The option has to be set before open().
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A constructor can't hand a failed check to the test that called it, so the whole program
        // ends.
        if (!m_db.open()) qFatal("cannot open %s", qPrintable(path));
    }
    // The order matters: m_db has to let go of the connection before removeDatabase, or Qt warns
    // that it is still in use.
    ~Reader() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    // The rows of a query, each row its values in order.
    QList<QVariantList> rows(const QString& statement) const {
        QSqlQuery query(m_db);
        if (!query.exec(statement))
            qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        QList<QVariantList> result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            result << row;
        }
        return result;
    }
    // First column of the first row. A query without rows gives an invalid QVariant, which turns
    // into 0 or an empty string.
    QVariant value(const QString& statement) const { return rows(statement).value(0).value(0); }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// The quantities a load's weighing error is judged on, with their bands (percent, limits
// included) as the panel-status screen checks them: G1 G2 S1 S2 C1 C2 C3, the waters
// together, the admixtures together.
const QString kJudged = QStringLiteral("g1, g2, s1, s2, c1, c2, c3, w1 + w2, ad1 + ad2");
// Has to match the number of expressions in kJudged and the length of both band tables, because
// they are paired by position.
constexpr int kJudgedCount = 9;
// Bands need not be symmetric: 1.5 percent too much is still fine for C1, with -1 to 2, but not
// for the waters together, with -2 to 1.
const double kLow[kJudgedCount] = {-3, -3, -3, -3, -1, -2, -2, -2, -3};
const double kHigh[kJudgedCount] = {3, 3, 3, 3, 2, 2, 2, 1, 3};

// A truck load as the QC screen reads it: weighed batches up to one whose counter is a
// multiple of 11.
struct Load {
    QString date;
    int unit = 0;
    QList<int> counters;
    QStringList trucks;
    // Both arrays hold sums over all batches of the load, so one batch's excess can make up for
    // another's shortage.
    double set[kJudgedCount] = {};
    double weighed[kJudgedCount] = {};

    bool outOfTolerance() const {
        for (int m = 0; m < kJudgedCount; ++m) {
            // A material the mix does not use has no set weight, and its error would be a division
            // by zero.
            if (set[m] == 0) continue;
            // Percent, rounded to one decimal before the comparison. With 1000 set, 1030.4 weighed
            // gives 3.0 and lies inside a limit of 3; 1030.6 gives 3.1 and lies outside.
            const double error = std::round((weighed[m] - set[m]) / set[m] * 1000) / 10;
            if (error < kLow[m] || error > kHigh[m]) return true;
        }
        return false;
    }
};

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // The folder shared by the tests; they must not write to it, since later ones read it too.
    QString m_demo;

    // Needs a new name for each call, because makeDemoFolder refuses a folder that is in use. Mind
    // the order: seed comes before days here, but after them in the braces.
    QString made(const QString& name, std::uint64_t seed, int days) {
        const QString folder = m_root.filePath(name);
        makeDemoFolder({folder, days, seed, kToday});
        return folder;
    }

private slots:
    void initTestCase() { m_demo = made("demo", 1, 30); }

    void sameSeedGivesIdenticalFiles() {
        const QString again = made("again", 1, 30);
        const QString other = made("other", 2, 30);
        for (const QString& file : kDatabases + QStringList{"config.sup"}) {
            // Keeps two unreadable files from passing as identical.
            QVERIFY(!fileHash(QDir(m_demo).filePath(file)).isEmpty());
            QCOMPARE(fileHash(QDir(again).filePath(file)), fileHash(QDir(m_demo).filePath(file)));
        }
        QVERIFY(fileHash(QDir(other).filePath("data/qc.sqlite")) !=
                fileHash(QDir(m_demo).filePath("data/qc.sqlite")));
    }

    // A day is the same whether it is simulated in a short run or in a long one.
    void aDayDoesNotDependOnTheLengthOfTheRun() {
        // Three days cover 15 to 17 May, so the 16th is in both runs: in the middle of this one
        // and near the end of the long one.
        const QString shortRun = made("short", 1, 3);
        // Joins the day's rows into one text in the order they were stored, so a difference in a
        // value or in the order shows up in a single comparison.
        const QString statement =
            QStringLiteral("SELECT group_concat(time || bno || cno || g1 || c1 || w1 || ad1 || bcnt, ';') "
                           "FROM (SELECT * FROM ds1000000 WHERE \"date\" = '2024-05-16' "
                           "ORDER BY identity_column)");
        const QString day = Reader(QDir(shortRun).filePath("data/qc.sqlite")).value(statement).toString();
        QVERIFY(!day.isEmpty());
        QCOMPARE(Reader(QDir(m_demo).filePath("data/qc.sqlite")).value(statement).toString(), day);
    }

    // The screens open on the day the demo is made: that day has production, Sunday or not.
    void theDayOfMakingHasProduction() {
        const QDate sunday(2024, 5, 19);
        const QString folder = m_root.filePath("sunday");
        // Eight days back from Sunday the 19th begin on Sunday the 12th, so one run holds a Sunday
        // with production and one without.
        makeDemoFolder({folder, 8, 1, sunday});
        const Reader qc(QDir(folder).filePath("data/qc.sqlite"));
        QVERIFY(qc.value("SELECT count(*) FROM ds1000000 WHERE \"date\" = '2024-05-19' AND bp = 2").toInt() >
                0);
        QCOMPARE(qc.value("SELECT count(*) FROM ds1000000 WHERE \"date\" = '2024-05-12'"), QVariant(0));
    }

    // Every working day of both units has a set and a weighed row per batch in both batch
    // tables, between 07:00 and 18:00; Sundays stand still. Unit 1's batches also left their
    // two print records (actual, field-corrected) in da1000000.
    void batchesPerDay() {
        const Reader qc(QDir(m_demo).filePath("data/qc.sqlite"));
        for (const char* table : {"ds1000000", "da1000000"}) {
            // SQLite comparisons yield 0 or 1, so each sum counts rows: gubun 0 for set, 1 for
            // weighed. Rows without gubun are the print records and are left out here.
            const QList<QVariantList> days = qc.rows(
                QStringLiteral("SELECT \"date\", bp, sum(gubun = 0), sum(gubun = 1), min(time), max(time) "
                               "FROM %1 WHERE gubun IS NOT NULL GROUP BY \"date\", bp")
                    .arg(table));
            // Two units on 26 working days make 52 groups.
            QCOMPARE(days.size(), 2 * (30 - 4)); // four Sundays in thirty days
            for (const QVariantList& day : days) {
                const QDate date = QDate::fromString(day[0].toString(), Qt::ISODate);
                QVERIFY2(date.dayOfWeek() != Qt::Sunday, qPrintable(day[0].toString()));
                QCOMPARE(day[2], day[3]);
                const int batches = day[3].toInt();
                // Saturdays are shorter, so their lower limit is 36 batches instead of 60; the
                // upper limit is the same.
                QVERIFY2(batches >= (date.dayOfWeek() == Qt::Saturday ? 36 : 60) && batches <= 156,
                         qPrintable(day[0].toString() + ' ' + QString::number(batches)));
                // Times are zero-padded, so comparing them as text gives the order of the clock.
                QVERIFY(day[4].toString() >= "07:00:00");
                QVERIFY(day[5].toString() < "18:00:00");
            }
        }
        QCOMPARE(qc.value("SELECT count(*) FROM ds1000000 WHERE bno IS NULL OR cno IS NULL OR saho IS NULL "
                          "OR c1 IS NULL OR w1 IS NULL OR g5 <> 0 OR sl = 1"),
                 QVariant(0));
        // Among rows without gubun, g3 and g4 tell the two print records apart: 1 and 0 here, 2
        // and 1 below. Each kind has to be as numerous as unit 1's weighed batches.
        QCOMPARE(qc.value("SELECT count(*) FROM da1000000 WHERE gubun IS NULL AND g3 = 1 AND g4 = 0"),
                 qc.value("SELECT count(*) FROM da1000000 WHERE gubun = 1 AND bp = 1"));
        QCOMPARE(qc.value("SELECT count(*) FROM da1000000 WHERE gubun IS NULL AND g3 = 2 AND g4 = 1"),
                 qc.value("SELECT count(*) FROM da1000000 WHERE gubun = 1 AND bp = 1"));
    }

    // Read as the QC screen reads them, the weighed batches form loads of one to four
    // batches of one truck; only today's last load is still open. A few loads lie outside
    // the tolerance bands, most inside.
    void loadsAsTheScreensReadThem() {
        const Reader qc(QDir(m_demo).filePath("data/qc.sqlite"));
        // Sorted by day, unit and time just like the set rows below, so that entry i of both lists
        // belongs to the same batch.
        const QList<QVariantList> batches =
            qc.rows(QStringLiteral("SELECT \"date\", bp, bcnt, cno, %1 FROM ds1000000 WHERE gubun = 1 ORDER "
                                   "BY \"date\", bp, time")
                        .arg(kJudged));
        const QList<QVariantList> sets =
            qc.rows(QStringLiteral("SELECT %1 FROM ds1000000 WHERE gubun = 0 ORDER BY \"date\", bp, time")
                        .arg(kJudged));
        QCOMPARE(sets.size(), batches.size());

        QList<Load> closed;
        QList<Load> open;
        Load current;
        for (qsizetype i = 0; i < batches.size(); ++i) {
            const QVariantList& batch = batches[i];
            // A new day or another unit ends the current load even though no closing counter came;
            // such a load counts as open.
            if (!current.counters.isEmpty() &&
                (batch[0].toString() != current.date || batch[1].toInt() != current.unit)) {
                open << current;
                current = Load();
            }
            current.date = batch[0].toString();
            current.unit = batch[1].toInt();
            current.counters << batch[2].toInt();
            current.trucks << batch[3].toString();
            for (int m = 0; m < kJudgedCount; ++m) {
                // Columns 0 to 3 are date, unit, counter and truck, so the judged quantities start
                // at 4. The set rows have no such columns and start at 0.
                current.weighed[m] += batch[4 + m].toDouble();
                current.set[m] += sets[i][m].toDouble();
            }
            // A multiple of 11 marks the last batch of a load.
            if (batch[2].toInt() % 11 == 0) {
                closed << current;
                current = Load();
            }
        }
        // The last load has no following row to push it out, so it is collected here. It is unit
        // 2's; unit 1's is caught at the change of unit.
        if (!current.counters.isEmpty()) open << current;

        QCOMPARE(open.size(), 2); // both units' last load of today
        for (const Load& load : open) {
            QCOMPARE(load.date, kToday.toString(Qt::ISODate));
            QCOMPARE(load.counters.first(), 1);
        }
        int outside = 0;
        for (const Load& load : closed) {
            QVERIFY(load.counters.size() <= 4);
            // The closing counter also tells the size: three batches end on 33, a single batch
            // carries 11.
            QCOMPARE(load.counters.last(), 11 * int(load.counters.size()));
            // The first batch of a load of several batches carries 1.
            QVERIFY(load.counters.size() == 1 || load.counters.first() == 1);
            // As many entries equal to the first as there are entries, so one truck takes the
            // whole load.
            QCOMPARE(load.trucks.count(load.trucks.first()), load.trucks.size());
            outside += load.outOfTolerance();
        }
        QVERIFY2(
            outside >= 5 && outside < closed.size() / 10,
            qPrintable(QStringLiteral("%1 of %2 loads outside the bands").arg(outside).arg(closed.size())));
    }

    // The moisture meter reads most batches; some it misses (0) and some it leaves empty.
    void moistureMeterHasGaps() {
        const Reader qc(QDir(m_demo).filePath("data/qc.sqlite"));
        // CASE without ELSE gives NULL for the zeros, and min() skips NULL, so missed readings
        // don't pass as the lowest moisture.
        const QVariantList counts = qc.rows("SELECT count(*), sum(ssms1 = 0), sum(ssms1 IS NULL), "
                                            "min(CASE WHEN ssms1 > 0 THEN ssms1 END), max(ssms1) "
                                            "FROM ds1000000 WHERE gubun = 1")
                                        .value(0);
        const double all = counts[0].toDouble();
        QVERIFY(counts[1].toDouble() > 0.02 * all && counts[1].toDouble() < 0.15 * all);
        QVERIFY(counts[2].toDouble() > 0.01 * all && counts[2].toDouble() < 0.10 * all);
        // The readings that exist lie between 3.0 and 7.0 percent.
        QVERIFY(counts[3].toDouble() >= 30 && counts[4].toDouble() <= 70); // tenths of a percent
    }

    // Each panel server holds its unit's batches of every day, in load order.
    void panelDayTablesHoldTheSameBatches() {
        const Reader qc(QDir(m_demo).filePath("data/qc.sqlite"));
        for (const int unit : {1, 2}) {
            const Reader panel(QDir(m_demo).filePath(QStringLiteral("data/panel%1.sqlite").arg(unit)));
            // One table per calendar day, so the Sundays have theirs too, though nothing was
            // produced.
            QCOMPARE(
                panel.value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'batch%'"),
                QVariant(30));
            // The day before kToday is a Thursday, a full working day with no load left open.
            const QString day = kToday.addDays(-1).toString("yyyyMMdd");
            const QVariantList sums =
                panel
                    .rows(QStringLiteral("SELECT count(*), sum(b_qty), sum(b_g1), sum(b_setc1) FROM batch%1")
                              .arg(day))
                    .value(0);
            // Multiplying by a comparison keeps the wanted rows: weighed ones for m3 and g1, set
            // ones for c1. The columns stand in the same order as in the panel query, since the
            // loop pairs them by index.
            const QVariantList expected =
                qc.rows(QStringLiteral("SELECT sum(gubun = 1), sum(m3 * (gubun = 1)), sum(g1 * (gubun = 1)), "
                                       "sum(c1 * (gubun = 0)) "
                                       "FROM ds1000000 WHERE \"date\" = '%1' AND bp = %2")
                            .arg(kToday.addDays(-1).toString(Qt::ISODate))
                            .arg(unit))
                    .value(0);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(sums[i].toDouble(), expected[i].toDouble());
            // Serial, then batch within the load: the order the import reads them in.
            const QList<QVariantList> order =
                panel.rows(QStringLiteral("SELECT b_time FROM batch%1 ORDER BY b_serno, b_batch").arg(day));
            // Times must rise strictly, so sorting by serial and batch is also the order in which
            // the batches were made.
            for (qsizetype i = 1; i < order.size(); ++i)
                QVERIFY(order[i - 1][0].toString() < order[i][0].toString());
        }
    }

    void plantTables() {
        const Reader qc(QDir(m_demo).filePath("data/qc.sqlite"));
        QCOMPARE(qc.value("SELECT count(*) FROM headers"), QVariant(1));
        // A zero or NULL in one of the three columns makes the product 0, so a single check covers
        // them all.
        QVERIFY(qc.value("SELECT s1m * s2m * g1m FROM headers").toDouble() > 0);
        QVERIFY(qc.value("SELECT count(*) FROM mdesign WHERE msx = '001'").toInt() >= 3);
        QCOMPARE(qc.value("SELECT count(*) FROM mdesign WHERE msx = '002'"), QVariant(1));
        // Every batch's mix code is a design of the current mix set.
        QCOMPARE(qc.value("SELECT count(*) FROM ds1000000 WHERE sno NOT IN (SELECT code FROM mdesign WHERE "
                          "msx = '001')"),
                 QVariant(0));
        for (const int unit : {1, 2}) {
            QCOMPARE(
                qc.value(QStringLiteral("SELECT sx FROM pp%1 ORDER BY identity_column LIMIT 1").arg(unit)),
                QVariant("1"));
            // Five row times bound four bands of six hours; the 2400 row closes the last one.
            QCOMPARE(qc.value(QStringLiteral("SELECT group_concat(time, ' ') FROM pp%1").arg(unit)),
                     QVariant("0000 0600 1200 1800 2400"));
            QCOMPARE(
                qc.value(QStringLiteral("SELECT count(*) FROM rand%1 WHERE c1 > 0 AND ead1 > 0").arg(unit)),
                QVariant(1));
            QCOMPARE(qc.value(QStringLiteral("SELECT prt FROM etc%1").arg(unit)).toInt(), 1);
        }
    }

    void stationFiles() {
        const QDir dir(m_demo);
        QFile config(dir.filePath("config.sup"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QByteArray bytes = config.readAll();
        // A record of fixed length whose fields are found by position, so the offsets below hold
        // just while the size stays 60.
        QCOMPARE(bytes.size(), 60);
        QCOMPARE(bytes.mid(20, 9), QByteArray("29600 N81"));
        QCOMPARE(bytes.at(36), 'D');
        // The field is 20 bytes wide and the name takes 9 of them; the padding is trimmed off.
        QCOMPARE(bytes.mid(39, 20).trimmed(), QByteArray("plant\\bp1"));

        // The settings file must be open to its owner alone. The mask leaves out Qt's separate
        // flags for the current user, which would otherwise spoil the comparison.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(dir.filePath("tovrel.ini")) &
                     (others | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QSettings settings(dir.filePath("tovrel.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value("database/backend").toString(), QStringLiteral("sqlite"));
        QCOMPARE(settings.value("plant/company_name").toString(), QStringLiteral("솔내레미콘"));
        QCOMPARE(settings.value("drives/c").toString(), QStringLiteral("drives/c"));

        const QSettings update(dir.filePath("SampleApp.ini"), QSettings::IniFormat);
        QCOMPARE(update.value("Main/LastVersionCheck").toString(), QStringLiteral("2024.05.17"));
        QCOMPARE(update.value("Main/VersionUpdateUrl").toString(), QStringLiteral("update/version.txt"));
        QFile published(dir.filePath("update/version.txt"));
        QVERIFY(published.open(QIODevice::ReadOnly));
        // The published 1.0 equals the recorded 1.00 below, so a demo start finds no update to
        // offer.
        QCOMPARE(tovrel::parsePublishedVersion(published.readAll(), QStringLiteral("tovrel.exe")), 1.0);
        QCOMPARE(update.value("Main/Version").toString(), QStringLiteral("1.00"));

        for (const char* folder :
             {"pdata", "pdata1", "excel", "sdbf", "super1/print", "mdbf", "mdbf1", "drives/c/excel"})
            QVERIFY2(dir.exists(folder), folder);
    }

    // An existing plant's folder is never written over.
    void refusesAFolderInUse() {
        const QString folder = m_root.filePath("in-use");
        QVERIFY(QDir().mkpath(folder + "/data"));
        QFile kept(folder + "/data/qc.sqlite");
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("plant data");
        // Closed before the call, so the bytes are in the file when it is hashed afterwards.
        kept.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, makeDemoFolder({folder, 1, 1, kToday}));
        // The exception alone would not show that it came before any writing; the unchanged hash
        // does.
        QCOMPARE(fileHash(kept.fileName()),
                 QCryptographicHash::hash("plant data", QCryptographicHash::Sha256));
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
