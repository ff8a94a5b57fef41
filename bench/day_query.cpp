// The production query of one day (the 생산조회 path without the screen): the item names, the
// day's weighed batches of unit 1, the per-truck sums and derived values, the work tables.
// Floors: the item names' row and the same select into plain structs on the raw APIs (SQLite
// C API; raw ODBC with columns bound in blocks), then the two work tables written from those structs the
// plain way (the per-truck sums, 0.1 ms, are the product's); both tables must come out byte for byte as the
// product's. libpq's fetch alone is shown for comparison.
//   bench_day_query --workdir DIR [--postgres] [--runs N]
// With --postgres the working folder's settings reach the throwaway server through ODBC.
#include "common/measure.h"
#include "common/plain_rows.h"
#include "common/plain_table.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "common/raw_odbc.h"
#include "common/raw_pq.h"
#include "common/raw_sqlite.h"
#include "platform/db/statement.h"
#include "qc/batch_row_reader.h"
#include "qc/item_names.h"
#include "qc/truck_sum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <stdexcept>

#include <cstdio>
#include <exception>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// The same day and unit that the product's fetches pass as {kQueryDay, 1}, with the date as ISO
// text (yyyy-MM-dd) because a PlainParameter holds text, a number or a null.
const std::vector<PlainParameter> kDayParameters{kQueryDay.toString(Qt::ISODate).toStdString(), 1LL};

// The item names' row as the query reads it at every run: the names, then the densities.
const std::string kItemNamesSelect = "select * from headers";
PlainLayout itemNamesLayout() {
    std::vector<bool> isText(qc::ItemNames::nameColumns().size(), true);
    isText.resize(isText.size() + qc::ItemNames::densityColumns().size(), false);
    return PlainLayout::ofKinds(isText);
}

// The fetch alone, as the query reads its rows: forward-only, by column position.
std::vector<qc::BatchRow> fetchBatches(const db::Connection& connection, const QString& sql) {
    std::vector<qc::BatchRow> batches;
    QSqlQuery query = db::execute(connection, sql, {kQueryDay, 1});
    // The column count comes from BatchRow, so the select must deliver its columns in the order
    // that setValue numbers them.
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
    // The loop also stops when reading fails, so the error is looked for afterwards; without this
    // a broken read would pass as a short day.
    if (!reader.ok()) throw std::runtime_error(reader.error()->summary().toStdString());
    return batches;
}

// The floor's two work tables: the batches straight from the fetched rows, the trucks from
// the product's sums as plain values.
class FloorWorkTables {
public:
    FloorWorkTables(const std::vector<qc::TruckRow>& trucks, const QString& folder)
        : m_batches(qc::TruckRow::fields()), m_trucks(qc::TruckRow::fields()),
          m_batchPath(QDir(folder).filePath(QStringLiteral("floor-saveBps_E.dbf")).toStdString()),
          m_truckPath(QDir(folder).filePath(QStringLiteral("floor-saveBps.dbf")).toStdString()) {
        const QStringList names = qc::BatchRow::columnNames();
        m_bno = static_cast<std::size_t>(names.indexOf(QStringLiteral("bno")));
        m_cno = static_cast<std::size_t>(names.indexOf(QStringLiteral("cno")));
        m_queryColumns = static_cast<int>(names.size());
        // A batch record's derived fields are 0 in every record: a model record holds them.
        const int fields = static_cast<int>(qc::TruckRow::fields().size());
        m_batches.addRecord();
        for (int f = 2 + m_queryColumns; f < fields; ++f)
            m_batches.setNumber(f, 0);
        m_model = m_batches.lastRecord();
        m_truckValues = plainFieldValues(trucks);
    }

    void write(const std::vector<PlainRow>& rows) {
        const PlainLayout& layout = m_layout;
        m_batches.clear();
        for (const PlainRow& row : rows) {
            m_batches.addRecord(m_model);
            m_batches.setText(0, trimmed(row.texts[static_cast<std::size_t>(layout.slot[m_bno])]));
            m_batches.setText(1, trimmed(row.texts[static_cast<std::size_t>(layout.slot[m_cno])]));
            for (int c = 0; c < m_queryColumns; ++c)
                m_batches.setCell(2 + c, row, layout, static_cast<std::size_t>(c));
        }
        m_batches.write(m_batchPath);
        m_trucks.writeRecords(m_truckValues, m_truckPath);
    }

    // The floor's files against the product's: the same records.
    void expectSameAs(const QString& productBatches, const QString& productTrucks) const {
        expectSameRecords(productBatches, m_batchPath);
        expectSameRecords(productTrucks, m_truckPath);
    }

private:
    static std::string_view trimmed(std::string_view text) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    }

    PlainLayout m_layout = PlainLayout::dayQuery();
    PlainTable m_batches, m_trucks;
    std::string m_model;
    std::vector<std::vector<PlainParameter>> m_truckValues;
    std::string m_batchPath, m_truckPath;
    std::size_t m_bno = 0, m_cno = 0;
    int m_queryColumns = 0;
};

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
    std::size_t namesRows = 0;
    const PlainLayout namesLayout = itemNamesLayout();
    const QString productBatches = fixture.workTables().path(QStringLiteral("saveBps_E"));
    const QString productTrucks = fixture.workTables().path(QStringLiteral("saveBps"));
    std::unique_ptr<FloorWorkTables> floorTables;
    // The floors write the same work tables as the product, from their own rows.
    product();
    floorTables = std::make_unique<FloorWorkTables>(session.rows(), QFileInfo(productBatches).absolutePath());
    if (postgres) {
        const QString database =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("TOVREL_PG_QC_DB"));
        odbc = std::make_unique<RawOdbc>(postgresOdbcString(database));
        pq = std::make_unique<RawPq>(database);
        const PlainLayout layout = PlainLayout::dayQuery();
        jobs.push_back([&, layout] {
            namesRows = odbc->fetchRows<NamesRow>(kItemNamesSelect, {}, namesLayout).size();
            const std::vector<PlainRow> rows = odbc->fetch(daySelect('o'), kDayParameters, layout);
            rawRows = rows.size();
            floorTables->write(rows);
        });
        jobs.push_back([&, layout] { rawRows = pq->fetch(daySelect('p'), kDayParameters, layout).size(); });
        names << "baseline:odbc_bound+work_tables"
              << "baseline:libpq";
    } else {
        sqlite = std::make_unique<RawSqlite>(fixture.settings().absolutePath(fixture.settings().qc.sqlite));
        const PlainLayout layout = PlainLayout::dayQuery();
        jobs.push_back([&, layout] {
            namesRows = sqlite->fetchRows<NamesRow>(kItemNamesSelect, {}, namesLayout).size();
            const std::vector<PlainRow> rows = sqlite->fetch(daySelect('s'), kDayParameters, layout);
            rawRows = rows.size();
            floorTables->write(rows);
        });
        names << "baseline:sqlite3+work_tables";
    }

    const std::vector<Figures> figures = timeInTurn(runs, jobs);
    fixture.expectNoMessages("the day query");
    // Every job read the day's batches; the product's tables are its last query's.
    expectAtLeast(QStringLiteral("the day's batches"), static_cast<long long>(batches.size()), 100);
    for (const auto& [what, rows] :
         {std::pair{"the lean reader's rows", leanRows}, {"the floor's rows", rawRows}})
        expectCount(QLatin1String(what), static_cast<long long>(rows),
                    static_cast<long long>(batches.size()));
    expectCount(QStringLiteral("the floor's item-name rows"), static_cast<long long>(namesRows), 1);
    expectAtLeast(QStringLiteral("the product's trucks"), static_cast<long long>(trucks), 50);
    // The sums draw random digits: the floor takes the last query's.
    product();
    floorTables = std::make_unique<FloorWorkTables>(session.rows(), QFileInfo(productBatches).absolutePath());
    floorTables->write(postgres ? odbc->fetch(daySelect('o'), kDayParameters, PlainLayout::dayQuery())
                                : sqlite->fetch(daySelect('s'), kDayParameters, PlainLayout::dayQuery()));
    floorTables->expectSameAs(productBatches, productTrucks);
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
