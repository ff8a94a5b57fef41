// The written-data query (the 작성조회 path without the screen): every written truck row of
// unit 1 in the silo's copy, newest day first, with the moisture fill and derived values.
// One job per process, so that the process's peak memory is the job's:
//   bench_written_query --workdir DIR --job product|steps|baseline|baseline_odbc [--postgres]
// The product hands its rows to the grid in pieces: its first screen is the first piece.
// The baseline reads the same select into plain structs (SQLite C API, or libpq streaming
// the rows in single-row mode so that the result is not held twice);
// baseline_odbc, on PostgreSQL only, through raw ODBC with bound columns. The steps job
// times the product's steps one by one: the fetch into rows through the row reader (texts
// pooled), the moisture fill with the derived values, the work table.
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "common/raw_odbc.h"
#include "common/raw_pq.h"
#include "common/raw_sqlite.h"
#include "platform/db/statement.h"
#include "qc/batch_row_reader.h"
#include "qc/written_fill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <stdexcept>

#include <cstdio>
#include <exception>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// The rows the select gives, counted by the server after the job.
long long writtenRowCount(QcFixture& fixture, bool postgres) {
    const QString sql = QStringLiteral("select count(*) from (%1) as counted")
                            .arg(QString::fromStdString(writtenSelect(postgres ? 'o' : 's')));
    QSqlQuery query = db::execute(fixture.silo(), sql, {1});
    if (!query.next()) throw failure(QStringLiteral("cannot count the written rows"));
    return query.value(0).toLongLong();
}

void run(const QStringList& args) {
    const bool postgres = args.contains(QStringLiteral("--postgres"));
    const QString benchmark =
        postgres ? QStringLiteral("written_query_postgres") : QStringLiteral("written_query_sqlite");
    const QString job = option(args, QStringLiteral("--job"), QStringLiteral("product"));
    QcFixture fixture(option(args, QStringLiteral("--workdir")));
    const double before = residentMiB();

    double ms = 0;
    std::size_t rows = 0;
    if (job == u"product") {
        qc::QcSession& session = fixture.session();
        // The first screen is the first piece of rows handed to the grid.
        QElapsedTimer clock;
        double firstScreen = -1;
        clock.start();
        ms = millisecondsOf([&] {
            const auto shown = [&](std::span<const qc::TruckRow>) {
                if (firstScreen < 0) firstScreen = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            };
            if (!session.조회2(kQueryDay, fixture.status(), shown)) fixture.expectNoMessages("조회2");
        });
        rows = session.rows().size();
        sample(benchmark, QStringLiteral("product:first_screen"), firstScreen, QStringLiteral("ms"));
    } else if (job == u"steps") {
        // The day query reads the item names (the densities) the fill needs.
        if (!fixture.session().조회(kQueryDay, fixture.status())) fixture.expectNoMessages("조회");
        std::vector<qc::TruckRow> fetched;
        const double fetch = millisecondsOf([&] {
            db::RowReader reader(fixture.silo(), QString::fromStdString(writtenSelect(postgres ? 'o' : 's')),
                                 {1});
            db::TextPool texts;
            while (reader.next()) {
                qc::BatchRow row;
                qc::readBatchColumns(reader, row, &texts);
                fetched.emplace_back(std::move(row));
            }
        });
        std::vector<qc::TruckRow> filled;
        const double fill = millisecondsOf([&] {
            filled = qc::fillWritten(std::move(fetched), fixture.session().itemNames().densities,
                                     fixture.random());
        });
        const double table = millisecondsOf([&] {
            if (const auto failed = fixture.workTables().writeTrucks(filled))
                throw std::runtime_error(failed->toStdString());
        });
        sample(benchmark, QStringLiteral("part:fetch"), fetch, QStringLiteral("ms"));
        sample(benchmark, QStringLiteral("part:fill+derive"), fill, QStringLiteral("ms"));
        sample(benchmark, QStringLiteral("part:work_table"), table, QStringLiteral("ms"));
        expectCount(benchmark + QStringLiteral(" steps: rows"), static_cast<long long>(filled.size()),
                    writtenRowCount(fixture, postgres));
        note(QStringLiteral("%1 steps: %2 rows").arg(benchmark).arg(filled.size()));
        return;
    } else if (job == u"baseline_odbc") {
        if (!postgres)
            throw failure(QStringLiteral("--job baseline_odbc"), QStringLiteral("needs --postgres"));
        RawOdbc odbc(postgresOdbcString(
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("TOVREL_PG_SILO_DB"))));
        std::vector<PlainRow> plain;
        ms = millisecondsOf(
            [&] { plain = odbc.fetch(writtenSelect('o'), {1LL}, PlainLayout::writtenQuery()); });
        rows = plain.size();
    } else if (postgres) {
        RawPq pq(QProcessEnvironment::systemEnvironment().value(QStringLiteral("TOVREL_PG_SILO_DB")));
        std::vector<PlainRow> plain;
        ms = millisecondsOf(
            [&] { plain = pq.fetchStreaming(writtenSelect('p'), {1LL}, PlainLayout::writtenQuery()); });
        rows = plain.size();
    } else {
        RawSqlite sqlite(fixture.settings().absolutePath(fixture.settings().silo.sqlite));
        std::vector<PlainRow> plain;
        ms = millisecondsOf(
            [&] { plain = sqlite.fetch(writtenSelect('s'), {1LL}, PlainLayout::writtenQuery()); });
        rows = plain.size();
    }
    const QString variant = job == u"product"         ? QStringLiteral("product")
                            : job == u"baseline_odbc" ? QStringLiteral("baseline:odbc")
                                                      : QStringLiteral("baseline:raw");
    const double memory = peakResidentMiB() - before;
    expectCount(QStringLiteral("%1 %2: rows").arg(benchmark, job), static_cast<long long>(rows),
                writtenRowCount(fixture, postgres));
    sample(benchmark, variant + QStringLiteral(":all_rows"), ms, QStringLiteral("ms"));
    sample(benchmark, variant + QStringLiteral(":memory"), memory, QStringLiteral("MiB"));
    note(QStringLiteral("%1 %2: %3 rows").arg(benchmark, job).arg(rows));
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_written_query", run);
}
