// The save of 150 entered truck rows (the 저장 path without the screen): the rows to save
// written to their work table, then per row, in a transaction on the QC connection, the read
// of the values the change log compares and the update of the batch records, then the
// delete and insert of its written copy on the silo connection. The rows are the query day's first 150 trucks
// with a 28-day strength and a slump typed in; from the second save on they change nothing, so the log gets
// no entries. Floor: the same work table written the plain way, and the same statements with the same values
// and the same commits on the raw API (SQLite C API on the two files, or libpq on the two databases).
//   bench_save --workdir DIR [--postgres] [--runs N]
#include "common/measure.h"
#include "common/plain_table.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "common/raw_pq.h"
#include "common/raw_sqlite.h"
#include "qc/save_log.h"
#include "qc/save_selection.h"
#include "shell/schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

constexpr std::size_t kTrucks = 150;
// The read the change log compares: four spare texts, then the strengths and the reading.
const PlainLayout kLoggedLayout = PlainLayout::ofKinds({true, true, true, true, false, false, false});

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

// The statements of one truck's save as the floor runs them: the update of the batch
// records, then the copy's delete and insert (one statement on PostgreSQL, which runs it
// atomically in autocommit; on SQLite the two in a transaction of their own), the same
// statements the product runs.
struct TruckSteps {
    std::vector<PlainParameter> update, before, remove, insert;
};

std::vector<TruckSteps> floorSteps(const std::vector<qc::TruckRow>& trucks) {
    std::vector<TruckSteps> steps;
    for (const qc::TruckRow& truck : trucks) {
        const qc::SaveStatements statements = qc::saveStatements(truck, kQueryDay);
        const QVariantList update = statements.update.values();
        // The update's values come first (the seven entered columns), then its condition.
        steps.push_back({plainParameters(update), plainParameters(update.mid(7)),
                         plainParameters(statements.remove.values()),
                         plainParameters(statements.insert.values())});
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

    // The floor's work table of the rows to save, next to the product's.
    const QString productSelection = fixture.workTables().path(QStringLiteral("saveValues"));
    const std::string floorSelection =
        (QFileInfo(productSelection).absolutePath() + QStringLiteral("/floor-saveValues.dbf")).toStdString();
    const std::vector<std::vector<PlainParameter>> selectionValues = plainFieldValues(trucks);
    PlainTable selection(qc::TruckRow::fields());
    const auto writeSelection = [&] { selection.writeRecords(selectionValues, floorSelection); };

    std::function<void()> baseline;
    std::unique_ptr<RawSqlite> sqliteQc, sqliteSilo;
    std::unique_ptr<RawPq> pqQc, pqSilo;
    const std::vector<TruckSteps> steps = floorSteps(trucks);
    std::size_t statements = 0;
    const db::Dialect dialect = postgres ? db::Dialect::PostgreSql : db::Dialect::Sqlite;
    const QString copy = writtenCopyTable(dialect, {});
    const auto checked = [](long long changed, const char* what) {
        expectAtLeast(QStringLiteral("the floor's %1").arg(QLatin1String(what)), changed, 1);
    };
    if (postgres) {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        pqQc = std::make_unique<RawPq>(env.value(QStringLiteral("TOVREL_PG_QC_DB")));
        pqSilo = std::make_unique<RawPq>(env.value(QStringLiteral("TOVREL_PG_SILO_DB")));
        const std::string update = numberedMarkers(qc::batchUpdateSql(dialect));
        const std::string before = numberedMarkers(qc::savedValuesSelectSql(dialect));
        const std::string replace = numberedMarkers(qc::copyReplaceSql(dialect, copy));
        baseline = [&, update, before, replace] {
            statements = 0;
            writeSelection();
            for (const TruckSteps& step : steps) {
                pqQc->exec("BEGIN");
                expectAtLeast(
                    QStringLiteral("the floor's read before the update"),
                    static_cast<long long>(pqQc->fetchPrepared(before, step.before, kLoggedLayout).size()),
                    1);
                checked(pqQc->run(update, step.update), "update");
                pqQc->exec("COMMIT");
                std::vector<PlainParameter> both = step.remove;
                both.insert(both.end(), step.insert.begin(), step.insert.end());
                checked(pqSilo->run(replace, both), "copy");
                statements += 3;
            }
        };
    } else {
        const Settings& settings = fixture.settings();
        sqliteQc = std::make_unique<RawSqlite>(settings.absolutePath(settings.qc.sqlite));
        sqliteSilo = std::make_unique<RawSqlite>(settings.absolutePath(settings.silo.sqlite));
        const std::string update = qc::batchUpdateSql(dialect).toStdString();
        const std::string before = qc::savedValuesSelectSql(dialect).toStdString();
        const std::string remove = qc::copyDeleteSql(dialect, copy).toStdString();
        const std::string insert = qc::copyInsertSql(dialect, copy).toStdString();
        baseline = [&, update, before, remove, insert] {
            statements = 0;
            writeSelection();
            for (const TruckSteps& step : steps) {
                sqliteQc->exec("BEGIN");
                expectAtLeast(
                    QStringLiteral("the floor's read before the update"),
                    static_cast<long long>(sqliteQc->fetch(before, step.before, kLoggedLayout).size()), 1);
                checked(sqliteQc->run(update, step.update), "update");
                sqliteQc->exec("COMMIT");
                sqliteSilo->exec("BEGIN");
                sqliteSilo->run(remove, step.remove);
                checked(sqliteSilo->run(insert, step.insert), "insert");
                sqliteSilo->exec("COMMIT");
                statements += 4;
            }
        };
    }
    const std::vector<Figures> figures = timeInTurn(runs, {product, baseline});
    expectSameRecords(productSelection, floorSelection);
    report(benchmark, QStringLiteral("product"), figures[0]);
    report(benchmark,
           postgres ? QStringLiteral("baseline:libpq_same_statements")
                    : QStringLiteral("baseline:sqlite3_same_statements"),
           figures[1]);
    note(QStringLiteral("%1: %2 trucks, %3 statements a save")
             .arg(benchmark)
             .arg(trucks.size())
             .arg(statements));
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_save", run);
}
