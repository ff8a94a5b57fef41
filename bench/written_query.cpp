// The written-data query (the 작성조회 path without the screen): every written truck row of
// unit 1 in the silo's copy, newest day first, with the moisture fill and derived values.
// One job per process, so that the process's peak memory is the job's:
//   bench_written_query --workdir DIR --job product|steps|baseline|baseline_odbc [--postgres]
// The product hands its rows to the grid in pieces: its first screen is the first piece.
// The baseline reads the same select into plain structs (SQLite C API, or libpq streaming
// the rows in single-row mode so that the result is not held twice) and writes the same
// work table from them;
// baseline_odbc, on PostgreSQL only, through raw ODBC with bound columns. The steps job
// times the product's steps one by one: the fetch into rows through the row reader (texts
// pooled), the moisture fill with the derived values, the work table.
#include "common/measure.h"
#include "common/plain_table.h"
#include "common/plant_days.h"
#include "common/qc_fixture.h"
#include "common/raw_odbc.h"
#include "common/raw_pq.h"
#include "common/raw_sqlite.h"
#include "platform/db/statement.h"
#include "qc/batch_row_reader.h"
#include "qc/written_fill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// The floor's work table saveBps of the written rows, made the plain way from its plain
// rows and written in pieces (the table of 257,571 rows is not held whole, as the
// product's is not): bn and cn, the query's columns, the derived columns. The derived
// values are the product's fill; the floor writes its fields as 0, so only the file's size
// is compared.
void writeFloorTable(const std::vector<PlainRow>& rows, const std::string& path) {
    const std::vector<localtable::Field> fields = qc::TruckRow::fields();
    const PlainLayout layout = PlainLayout::writtenQuery();
    QStringList selected = qc::BatchRow::columnNames();
    selected.removeAll(QStringLiteral("bcnt"));
    // The record's field of each selected column, after bn and cn.
    std::vector<int> fieldOf;
    for (const QString& name : selected)
        fieldOf.push_back(2 + static_cast<int>(qc::BatchRow::columnNames().indexOf(name)));
    const auto slotOf = [&](const char* name) {
        return static_cast<std::size_t>(
            layout.slot[static_cast<std::size_t>(selected.indexOf(QLatin1String(name)))]);
    };
    const std::size_t bno = slotOf("bno"), cno = slotOf("cno");
    PlainTable table(fields);
    table.addRecord();
    for (int f = 2 + static_cast<int>(qc::BatchRow::columnNames().size());
         f < static_cast<int>(fields.size()); ++f)
        table.setNumber(f, 0);
    const std::string model = table.lastRecord();
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return text;
    };
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw failure(QStringLiteral("cannot make"), QString::fromStdString(temp));
    bool ok = ::write(fd, table.header(0).data(), table.header(0).size()) > 0;
    constexpr std::size_t kPiece = 4096;
    for (std::size_t at = 0; at < rows.size() && ok; at += kPiece) {
        table.clear();
        for (std::size_t r = at; r < std::min(rows.size(), at + kPiece); ++r) {
            const PlainRow& row = rows[r];
            table.addRecord(model);
            table.setText(0, trimmed(row.texts[bno]));
            table.setText(1, trimmed(row.texts[cno]));
            for (std::size_t c = 0; c < fieldOf.size(); ++c)
                table.setCell(fieldOf[c], row, layout, c);
        }
        const std::string& bytes = table.recordBytes();
        ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    const std::string head = table.header(rows.size());
    ok = ok && ::write(fd, "\x1a", 1) == 1 &&
         ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size());
    if (::close(fd) != 0 || !ok) throw failure(QStringLiteral("cannot write"), QString::fromStdString(path));
    swapInPlain(temp, path);
}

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
    const std::string floorTable = QFileInfo(fixture.workTables().path(QStringLiteral("saveBps")))
                                       .absoluteDir()
                                       .filePath(QStringLiteral("floor-saveBps.dbf"))
                                       .toStdString();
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
        const double fill = millisecondsOf(
            [&] { filled = qc::fillWritten(std::move(fetched), fixture.session().itemNames().densities); });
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
        ms = millisecondsOf([&] {
            plain = odbc.fetch(writtenSelect('o'), {1LL}, PlainLayout::writtenQuery());
            writeFloorTable(plain, floorTable);
        });
        rows = plain.size();
    } else if (postgres) {
        RawPq pq(QProcessEnvironment::systemEnvironment().value(QStringLiteral("TOVREL_PG_SILO_DB")));
        std::vector<PlainRow> plain;
        ms = millisecondsOf([&] {
            plain = pq.fetchStreaming(writtenSelect('p'), {1LL}, PlainLayout::writtenQuery());
            writeFloorTable(plain, floorTable);
        });
        rows = plain.size();
    } else {
        RawSqlite sqlite(fixture.settings().absolutePath(fixture.settings().silo.sqlite));
        std::vector<PlainRow> plain;
        ms = millisecondsOf([&] {
            plain = sqlite.fetch(writtenSelect('s'), {1LL}, PlainLayout::writtenQuery());
            writeFloorTable(plain, floorTable);
        });
        rows = plain.size();
    }
    const QString variant = job == u"product"         ? QStringLiteral("product")
                            : job == u"baseline_odbc" ? QStringLiteral("baseline:odbc")
                                                      : QStringLiteral("baseline:raw");
    const double memory = peakResidentMiB() - before;
    if (job != u"product") {
        // The floor's table has a record per row, as the product's of the same rows.
        const qint64 expected = QFileInfo(fixture.workTables().path(QStringLiteral("saveBps"))).size();
        if (expected > 0)
            expectCount(QStringLiteral("%1 %2: the work table's bytes").arg(benchmark, job),
                        QFileInfo(QString::fromStdString(floorTable)).size(), expected);
    }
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
