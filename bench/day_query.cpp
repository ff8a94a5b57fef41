// The production query of one day (the 생산조회 path without the screen): the item names, the
// day's weighed batches of unit 1, the per-truck sums and derived values, the work tables.
// Baselines: the same select into plain structs on the raw APIs.
//   bench_day_query --workdir DIR [--postgres] [--runs N]
// With --postgres the working folder's settings reach the throwaway server through ODBC.
#include "common/measure.h"
#include "common/plain_rows.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "common/raw_odbc.h"
#include "common/raw_pq.h"
#include "common/raw_sqlite.h"
#include "platform/db/statement.h"
#include "qc/batch_row_reader.h"
#include "qc/truck_sum.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <stdexcept>

#include <cstdio>
#include <exception>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

const std::vector<PlainParameter> kDayParameters{kQueryDay.toString(Qt::ISODate).toStdString(), 1LL};

// The fetch alone, as the query reads its rows: forward-only, by column position.
std::vector<qc::BatchRow> fetchBatches(const db::Connection& connection, const QString& sql) {
    std::vector<qc::BatchRow> batches;
    QSqlQuery query = db::execute(connection, sql, {kQueryDay, 1});
    const int columns = static_cast<int>(qc::BatchRow::columns().size());
    while (query.next()) {
        qc::BatchRow& row = batches.emplace_back();
        for (int c = 0; c < columns; ++c)
            row.setValue(c, query.value(c));
    }
    return batches;
}

// The same through the lean reader.
std::vector<qc::BatchRow> fetchBatchesLean(const db::Connection& connection, const QString& sql) {
    std::vector<qc::BatchRow> batches;
    db::RowReader reader(connection, sql, {kQueryDay, 1});
    while (reader.next())
        qc::readBatchColumns(reader, batches.emplace_back());
    if (!reader.ok()) throw std::runtime_error(reader.error()->summary().toStdString());
    return batches;
}

void run(const QStringList& args) {
    const int runs = runsOption(args);
    const bool postgres = args.contains(QStringLiteral("--postgres"));
    const QString benchmark =
        postgres ? QStringLiteral("day_query_postgres") : QStringLiteral("day_query_sqlite");
    QcFixture fixture(option(args, QStringLiteral("--workdir")));
    qc::QcSession& session = fixture.session();

    std::size_t trucks = 0;
    const auto product = [&] {
        if (!session.조회(kQueryDay, fixture.status())) fixture.expectNoMessages("조회");
        trucks = session.rows().size();
    };

    const QString sql = QString::fromStdString(daySelect(postgres ? 'o' : 's'));
    std::vector<qc::BatchRow> batches;
    std::vector<qc::TruckRow> sums;
    const auto fetch = [&] { batches = fetchBatches(fixture.qc(), sql); };
    const auto sum = [&] { sums = qc::productionTrucks(batches, session.itemNames().densities); };
    const auto workTables = [&] {
        for (const auto& failed :
             {fixture.workTables().writeBatches(batches), fixture.workTables().writeTrucks(sums)})
            if (failed) throw std::runtime_error(failed->toStdString());
    };

    std::size_t leanRows = 0;
    const auto leanFetch = [&] { leanRows = fetchBatchesLean(fixture.qc(), sql).size(); };

    std::vector<std::function<void()>> jobs{product, fetch, sum, workTables, leanFetch};
    QStringList names{"product", "part:fetch", "part:sum+derive", "part:work_tables",
                      "part:fetch_lean_reader"};
    std::unique_ptr<RawSqlite> sqlite;
    std::unique_ptr<RawPq> pq;
    std::unique_ptr<RawOdbc> odbc;
    std::size_t rawRows = 0;
    if (postgres) {
        const QString database =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("TOVREL_PG_QC_DB"));
        odbc = std::make_unique<RawOdbc>(postgresOdbcString(database));
        pq = std::make_unique<RawPq>(database);
        const PlainLayout layout = PlainLayout::dayQuery();
        jobs.push_back([&, layout] { rawRows = odbc->fetch(daySelect('o'), kDayParameters, layout).size(); });
        jobs.push_back([&, layout] { rawRows = pq->fetch(daySelect('p'), kDayParameters, layout).size(); });
        names << "baseline:odbc_bound"
              << "baseline:libpq";
    } else {
        sqlite = std::make_unique<RawSqlite>(fixture.settings().absolutePath(fixture.settings().qc.sqlite));
        const PlainLayout layout = PlainLayout::dayQuery();
        jobs.push_back(
            [&, layout] { rawRows = sqlite->fetch(daySelect('s'), kDayParameters, layout).size(); });
        names << "baseline:sqlite3";
    }

    const std::vector<Figures> figures = timeInTurn(runs, jobs);
    fixture.expectNoMessages("the day query");
    for (std::size_t j = 0; j < figures.size(); ++j)
        report(benchmark, names[static_cast<qsizetype>(j)], figures[j]);
    note(QStringLiteral("%1: %2 batch rows (lean reader %3, baseline %4), %5 truck rows")
             .arg(benchmark)
             .arg(batches.size())
             .arg(leanRows)
             .arg(rawRows)
             .arg(trucks));
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_day_query", run);
}
