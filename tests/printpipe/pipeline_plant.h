#pragma once

#include "platform/core/clock.h"
#include "platform/db/statement.h"
#include "platform/db/values.h"
#include "platform/devices/plant_printer.h"
#include "printpipe/print_pipeline.h"
#include "shell/plant_statements.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "support/fixed_random.h"
#include "support/scripted_dialogs.h"
#include "support/test_databases.h"

#include <QDir>
#include <QSqlRecord>
#include <QVariantMap>
#include <memory>
#include <utility>

namespace tovrel::test {

// A printer that keeps what it was sent.
class MemoryPrinter final : public PlantPrinter {
public:
    bool write(const QByteArray& text) override {
        printed += text;
        return true;
    }
    QString error() const override { return {}; }
    QByteArray printed;
};

// The pipeline's plant on a fresh database of one back end: unit 1's basic data for the
// worked example of the field mix correction, so every amount of a batch is known.
//   pp1   "0000" band to "2400": G1 moisture 1 %, S1 5 %, 5 % S1 in the G1 bin, 10 % G1 in
//         the S1 bin, SL 0, current mix number 1
//   mdesign mix 1 code 2524: G1 1000, S1 800, water 170 (corrected 974, 877, W1 118.6 per m³)
//   rand1 every tolerance 0, every increment 1: each synthesized amount is a × v rounded
// The work date is 2024.03.04 (chosen on a screen), the clock's day 2024.03.05; every draw 0.
class PipelinePlant {
public:
    static inline const QDate kWorkDate{2024, 3, 4};
    static inline const QDate kToday{2024, 3, 5};

    explicit PipelinePlant(const QString& backend) : database(backend) { setUp(); }
    explicit PipelinePlant(const PostgresServer& server) : database(server) { setUp(); }

    void setUp() {
        if (database.skipped() || !database.isOpen()) return;
        state.setStartDay(kToday);
        state.v_date = kWorkDate;
        const db::Connection c = database.connection();
        for (const QString& statement : schemaStatements(c.dialect, SchemaPart::Qc))
            db::execute(c, statement);
        insert("etc1", {"prt", "admult", "admult1"}, {1, 1, 1});
        // Tolerances g1–g5, s1–s3, c1–c3, w1, w2, ad1–ad5 at 0; their increments e… at 1.
        QStringList columns;
        QVariantList values;
        for (const auto& [stem, count] : {std::pair{"g", 5}, {"s", 3}, {"c", 3}, {"w", 2}, {"ad", 5}})
            for (int i = 1; i <= count; ++i) {
                columns << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(i)
                        << QStringLiteral("e%1%2").arg(QLatin1String(stem)).arg(i);
                values << 0 << 1;
            }
        insert("rand1", columns, values);
        insert("pp1", {"time", "smg1", "sms1", "ejg1s1", "ejs1g1", "hoy1", "sx"},
               {"0000", 1, 5, 5, 10, 0, "1"});
        insert("pp1", {"time"}, {"2400"});
        insert("mdesign", {"msx", "code", "g25", "sand", "water"}, {"001", 2524, 1000, 800, 170});
    }

    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        const db::StatementResult result =
            insertPlantRow(database.connection(), state, table, columns, values);
        if (!result.ok())
            qFatal("fixture insert into %s failed: %s", qPrintable(table),
                   qPrintable(result.error->summary()));
    }
    void run(const QString& sql) { db::execute(database.connection(), sql); }

    void setPrintMode(int prt) {
        db::execute(database.connection(), QStringLiteral("UPDATE etc1 SET prt = ?"), {prt});
    }

    std::unique_ptr<printpipe::PrintPipeline> pipeline(PlantPrinter& printer) {
        return std::make_unique<printpipe::PrintPipeline>(
            printpipe::PipelineContext{state, database.connection(), WorkFolder(database.folder()), printer,
                                       random, clock, dialogs, &status});
    }

    // The records of a table in insert order, by lower-case column.
    QList<QVariantMap> records(const QString& table) {
        QSqlQuery query =
            db::execute(database.connection(), QStringLiteral("SELECT * FROM %1 ORDER BY identity_column")
                                                   .arg(db::quoteIdentifier(database.dialect(), table)));
        QList<QVariantMap> rows;
        while (query.next()) {
            QVariantMap row;
            for (int i = 0; i < query.record().count(); ++i)
                row[query.record().fieldName(i).toLower()] = query.value(i);
            rows << row;
        }
        return rows;
    }

    TestDatabase database;
    RunState state;
    FixedClock clock{QDateTime(kToday, QTime(8, 16))};
    FixedRandom random{0.0};
    ScriptedDialogs dialogs;
    PlainStatusText status;
};

} // namespace tovrel::test
