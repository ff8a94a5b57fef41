// The written-data query (the 작성조회 path without the screen): every written truck row of
// unit 1 in the silo's copy, newest day first, with the moisture fill and derived values.
// One job per process, so that the process's peak memory is the job's:
//   bench_written_query --workdir DIR --job product|baseline [--postgres]
// The product's rows reach the grid when the query returns: its first screen is its end.
// The baseline reads the same select into plain structs (SQLite C API, or libpq).
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "common/raw_pq.h"
#include "common/raw_sqlite.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <exception>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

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
        ms = millisecondsOf([&] {
            if (!session.조회2(kQueryDay, fixture.status())) fixture.expectNoMessages("조회2");
        });
        rows = session.rows().size();
        sample(benchmark, QStringLiteral("product:first_screen"), ms, QStringLiteral("ms"));
    } else if (postgres) {
        RawPq pq(QProcessEnvironment::systemEnvironment().value(QStringLiteral("TOVREL_PG_SILO_DB")));
        std::vector<PlainRow> plain;
        ms = millisecondsOf([&] { plain = pq.fetch(writtenSelect('p'), {1LL}, PlainLayout::writtenQuery()); });
        rows = plain.size();
    } else {
        RawSqlite sqlite(fixture.settings().absolutePath(fixture.settings().silo.sqlite));
        std::vector<PlainRow> plain;
        ms = millisecondsOf([&] { plain = sqlite.fetch(writtenSelect('s'), {1LL}, PlainLayout::writtenQuery()); });
        rows = plain.size();
    }
    const QString variant = job == u"product" ? QStringLiteral("product") : QStringLiteral("baseline:raw");
    sample(benchmark, variant + QStringLiteral(":all_rows"), ms, QStringLiteral("ms"));
    sample(benchmark, variant + QStringLiteral(":memory"), peakResidentMiB() - before, QStringLiteral("MiB"));
    note(QStringLiteral("%1 %2: %3 rows").arg(benchmark, job).arg(rows));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    try {
        run(app.arguments());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_written_query: %s\n", error.what());
        return 1;
    }
    return 0;
}
