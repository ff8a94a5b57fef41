// The save of 150 entered truck rows (the 저장 path without the screen): per row the update
// of the batch records on the QC connection, then the delete and insert of its written
// copy on the silo connection. The rows are the query day's first 150 trucks with a 28-day
// strength and a slump typed in. Baseline: the same statements with the same values, each
// in autocommit, on the raw API (SQLite C API on the two files, or libpq on the two
// databases).
//   bench_save --workdir DIR [--postgres] [--runs N]
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "common/raw_pq.h"
#include "common/raw_sqlite.h"
#include "qc/save_selection.h"
#include "shell/schema.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

constexpr std::size_t kTrucks = 150;

std::vector<qc::TruckRow> enteredTrucks(qc::QcSession& session, StatusText& status) {
    if (!session.조회(kQueryDay, status)) throw std::runtime_error("the day query failed");
    std::vector<qc::TruckRow> trucks = session.rows();
    if (trucks.size() < kTrucks) throw std::runtime_error("the query day has fewer than 150 trucks");
    trucks.resize(kTrucks);
    for (std::size_t i = 0; i < trucks.size(); ++i) {
        trucks[i].n28t = 24.0 + static_cast<double>(i % 10);
        trucks[i].spare1 = QString::number(150 + 10 * static_cast<int>(i % 4));
    }
    return trucks;
}

// One statement of the save as the baseline runs it.
struct Step {
    bool onQc = true;
    std::string sql;
    std::vector<PlainParameter> parameters;
};

std::vector<Step> baselineSteps(const std::vector<qc::TruckRow>& trucks, db::Dialect dialect, bool numbered) {
    const QString copy = writtenCopyTable(dialect, {});
    const auto text = [numbered](const QString& sql) {
        return numbered ? numberedMarkers(sql) : sql.toStdString();
    };
    const std::string update = text(qc::batchUpdateSql(dialect));
    const std::string remove = text(qc::copyDeleteSql(dialect, copy));
    const std::string insert = text(qc::copyInsertSql(dialect, copy));
    std::vector<Step> steps;
    for (const qc::TruckRow& truck : trucks) {
        const qc::SaveStatements statements = qc::saveStatements(truck, kQueryDay);
        steps.push_back({true, update, plainParameters(statements.update.values())});
        steps.push_back({false, remove, plainParameters(statements.remove.values())});
        steps.push_back({false, insert, plainParameters(statements.insert.values())});
    }
    return steps;
}

void run(const QStringList& args) {
    const int runs = runsOption(args);
    const bool postgres = args.contains(QStringLiteral("--postgres"));
    const QString benchmark = postgres ? QStringLiteral("save_postgres") : QStringLiteral("save_sqlite");
    QcFixture fixture(option(args, QStringLiteral("--workdir")));
    qc::QcSession& session = fixture.session();
    const std::vector<qc::TruckRow> trucks = enteredTrucks(session, fixture.status());

    const auto product = [&] {
        session.setRows(trucks);
        session.저장(fixture.status());
        fixture.expectNoMessages("저장");
        if (!fixture.status().text().endsWith(QStringLiteral(" 150건 업데이트 작업 완료.")))
            throw failure(QStringLiteral("the save ended with"), fixture.status().text());
    };

    std::function<void()> baseline;
    std::unique_ptr<RawSqlite> sqliteQc, sqliteSilo;
    std::unique_ptr<RawPq> pqQc, pqSilo;
    std::vector<Step> steps;
    if (postgres) {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        pqQc = std::make_unique<RawPq>(env.value(QStringLiteral("TOVREL_PG_QC_DB")));
        pqSilo = std::make_unique<RawPq>(env.value(QStringLiteral("TOVREL_PG_SILO_DB")));
        steps = baselineSteps(trucks, db::Dialect::PostgreSql, true);
        baseline = [&] {
            for (const Step& step : steps)
                (step.onQc ? *pqQc : *pqSilo).run(step.sql, step.parameters);
        };
    } else {
        const Settings& settings = fixture.settings();
        sqliteQc = std::make_unique<RawSqlite>(settings.absolutePath(settings.qc.sqlite));
        sqliteSilo = std::make_unique<RawSqlite>(settings.absolutePath(settings.silo.sqlite));
        steps = baselineSteps(trucks, db::Dialect::Sqlite, false);
        baseline = [&] {
            for (const Step& step : steps)
                (step.onQc ? *sqliteQc : *sqliteSilo).run(step.sql, step.parameters);
        };
    }
    const std::vector<Figures> figures = timeInTurn(runs, {product, baseline});
    report(benchmark, QStringLiteral("product"), figures[0]);
    report(benchmark,
           postgres ? QStringLiteral("baseline:libpq_autocommit")
                    : QStringLiteral("baseline:sqlite3_autocommit"),
           figures[1]);
    note(QStringLiteral("%1: %2 trucks, %3 statements").arg(benchmark).arg(trucks.size()).arg(steps.size()));
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_save", run);
}
