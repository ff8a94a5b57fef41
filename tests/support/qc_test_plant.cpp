/*
 * Builds a ready-made pair of QC and silo databases and a working folder for tests. The
 * constructor opens the QC database, then a second connection to the silo in the same registry,
 * and fill() creates both schemas, inserts the item names and the batches and copies the
 * spreadsheet template. Failures on the way end up as text in error() instead of leaving the
 * constructor, so a test checks skipped() and error() before it uses the connections.
 * writeSettingsFile() then describes the same two databases in a settings file for code that opens
 * them itself.
 */
#include "support/qc_test_plant.h"

#include "platform/db/statement.h"
#include "shell/schema.h"
#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <stdexcept>

namespace tovrel::test {
namespace {

// One batch as the plant's data collection writes it; quantities not named are 0.
struct Batch {
    QDate date;
    QString time, bno, cno;
    int bcnt;
    double ssms1, sms1;
    QString type = QStringLiteral("25-24-150");
    int bp = 1;
    QVariantMap quantities;
};

// This one list gives both the column names and the order of the bound values in fill(), so the
// two cannot drift apart. A name added here must also be a column of ds1000000.
const QStringList kQuantities = {"m3", "g1", "g2", "g3", "s1",  "s2",  "s3",  "c1", "c2",
                                 "c3", "w1", "w2", "w3", "ad1", "ad2", "ad3", "ad4"};

const QVariantMap kExampleBatch{{"m3", 0.5},   {"s1", 200.0}, {"s2", 200.0}, {"g1", 225.0},
                                {"g2", 225.0}, {"w1", 40.0},  {"c1", 120.0}};
const QVariantMap kTruck7Batch{{"m3", 1.0},  {"s1", 400.0}, {"g1", 500.0}, {"g2", 400.0}, {"w1", 80.0},
                               {"w2", 10.0}, {"c1", 200.0}, {"c2", 40.0},  {"ad1", 2.5}};
// The comma and the quotes make this text a hard case for output that separates or quotes fields.
const QString kTruck7Type = QStringLiteral("보통,\"특\"");

// The list is not in time order, and truck 12 appears both as " 12 " and as "12", so a reader of
// these rows has to trim and sort for itself. The last two entries, of unit 2 and of the day
// before, are there to be filtered out.
QList<Batch> theDay() {
    const QDate day = QcTestPlant::kDay;
    return {
        {day, "08:00:00", "0001", " 12 ", 12, 48, 4.2, "25-24-150", 1, kExampleBatch},
        {day, "08:01:00", "0002", " 12 ", 22, 50, 4.2, "25-24-150", 1, kExampleBatch},
        {day, "08:20:00", "0003", "7", 13, 0, 3.0, kTruck7Type, 1, kTruck7Batch},
        {day, "08:21:00", "0004", "7", 23, 0, 3.0, kTruck7Type, 1, kTruck7Batch},
        {day, "08:22:00", "0005", "7", 33, 0, 3.0, kTruck7Type, 1, kTruck7Batch},
        {day, "093000", "0006", "12", 44, 62, 5.0, "25-24-150", 1, kExampleBatch},
        {day, "09:40:00", "0007", "9", 45, 51, 4.0, "25-24-150", 1, kExampleBatch},
        {day, "08:10:00", "0101", "31", 11, 55, 4.0, "25-24-150", 2, kExampleBatch},
        {day.addDays(-1), "15:00:00", "0099", "12", 11, 40, 4.0, "25-24-150", 1, kExampleBatch},
    };
}

} // namespace

QcTestPlant::QcTestPlant(const QString& backend) : m_backend(backend), m_silo(backend), m_qc(backend) {
    // A skipped plant stays without connections and with an empty error(), which is why skipped()
    // has to be asked first.
    if (skipped()) return;
    if (!m_qc.isOpen() || !m_silo.isOpen()) {
        // Either database may have failed; one that opened adds an empty text.
        m_error = m_qc.error() + m_silo.error();
        return;
    }
    // The silo database already has a connection in its own registry. This second one puts it
    // beside the QC connection, so that code given a single registry can reach both by handle.
    m_siloHandle = m_qc.connections().open(m_silo.request());
    if (m_siloHandle < 0) {
        m_error = m_qc.connections().lastError().summary();
        return;
    }
    // Statements and the template copy report failure by throwing; catching here turns that into
    // error(), which the test macro prints.
    try {
        fill();
    } catch (const std::exception& e) {
        m_error = QString::fromUtf8(e.what());
    }
}

void QcTestPlant::run(const db::Connection& connection, const QString& sql,
                      const QVariantList& values) const {
    db::execute(connection, sql, values);
}

QList<QVariantMap> QcTestPlant::rows(const db::Connection& connection, const QString& sql,
                                     const QVariantList& values) const {
    QList<QVariantMap> out;
    QSqlQuery query = db::execute(connection, sql, values);
    while (query.next()) {
        QVariantMap row;
        const QSqlRecord record = query.record();
        // Names are lowered so that tests can use one spelling on both back ends. Two columns
        // whose names differ only in case would share one key, and the later value would win.
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i).toLower(), query.value(i));
        out.append(row);
    }
    return out;
}

void QcTestPlant::fill() {
    const db::Dialect dialect = qc().dialect;
    for (const QString& statement : schemaStatements(dialect, SchemaPart::Qc))
        run(qc(), statement);
    // The silo part is given the name of the QC database as well, unlike the QC part above.
    for (const QString& statement : schemaStatements(dialect, SchemaPart::Silo, qcDatabaseName()))
        run(silo(), statement);

    run(qc(),
        "INSERT INTO headers (g1, g2, s1, s2, w1, w2, c1, c2, c3, ad1, ad2, ad3, ad4, spare1, spare2, "
        "spare3, "
        "spare4, s1m, s2m, g1m, g2m) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {"굵은골재25", "굵은골재13", "세척사", "부순모래",     "지하수", "회수수", "보통시멘트",
         "고로슬래그", "플라이애시", "감수제", "고성능감수제", "AD3",    "AD4",    "슬럼프1",
         "슬럼프2",    "슬럼프3",    "공기량", 2.60,           2.60,     2.65,     2.70});

    // These eleven columns must stay in the order of the first eleven entries of `values` below,
    // because the placeholders are bound by position. With the 17 quantities that makes 28
    // placeholders.
    QStringList columns = {"date", "time", "bno", "cno",   "bcnt", "ssms1",
                           "sms1", "type", "bp",  "gubun", "sno"};
    columns += kQuantities;
    QStringList quoted;
    for (const QString& column : columns)
        quoted.append(db::quoteIdentifier(dialect, column));
    const QString insert = QStringLiteral("INSERT INTO ds1000000 (%1) VALUES (%2)")
                               .arg(quoted.join(", "), QStringList(columns.size(), "?").join(", "));
    for (const Batch& batch : theDay()) {
        // Each batch becomes two rows, gubun 0 and 1, with equal quantities, so the nine batches
        // give 18 rows and set and weighed amounts do not differ.
        for (int gubun : {0, 1}) {
            QVariantList values = {batch.date, batch.time, batch.bno, batch.cno, batch.bcnt, batch.ssms1,
                                   batch.sms1, batch.type, batch.bp,  gubun,     2524};
            // A quantity the batch does not name is bound as 0.0 rather than left out, which keeps
            // the value count equal to the column count.
            for (const QString& quantity : kQuantities)
                values.append(batch.quantities.value(quantity, 0.0));
            run(qc(), insert, values);
        }
    }

    const QString folder = m_work.filePath("excel");
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(folder);
    if (!QFile::copy(QStringLiteral(TOVREL_SOURCE_DIR "/assets/excel/DataSet.Xlsx"),
                     folder + "/DataSet.Xlsx"))
        throw std::runtime_error("cannot copy the spreadsheet template");
}

void QcTestPlant::writeSettingsFile() const {
    Settings settings = defaultSettings(workFolder());
    if (m_backend == QLatin1String("sqlite")) {
        settings.backend = DatabaseBackend::Sqlite;
        settings.qc.sqlite = m_qc.name();
        settings.silo.sqlite = m_silo.name();
    } else {
        // Dereferencing relies on the plant not being skipped: its databases have then already
        // found a server in the environment.
        const PostgresServer server = *PostgresServer::fromEnvironment();
        settings.backend = DatabaseBackend::Odbc;
        // The pairs hold pointers into `settings`, so the assignments reach it although each pair
        // is a copy.
        for (auto [target, database] :
             {std::pair{&settings.qc, m_qc.name()}, std::pair{&settings.silo, m_silo.name()}}) {
            target->server = server.address();
            target->database = database;
            target->user = server.user;
            target->password = server.password;
            target->driver = QStringLiteral("PostgreSQL Unicode");
        }
    }
    // A failure is thrown to the calling test here, since the constructor's handler is no longer
    // around it.
    const QString error = writeSettings(settings);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

} // namespace tovrel::test
