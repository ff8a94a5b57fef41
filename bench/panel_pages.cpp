// The panel-status pages of one day of unit 1 (disp_chul and disp_chul2 without the screen):
// the weighed and the set records read and joined, the load summaries, the page rows, and
// on page 2 the two local tables. Baselines: the same two selects into plain structs on the
// raw APIs (SQLite C API; ODBC with bound columns), plus on page 2 the same table writes.
// Then the minute refresh on the real screen: the longest stall of the event loop while
// the showing page reloads.
//   bench_panel_pages --workdir DIR [--postgres] [--runs N]
#include "panel/panel_pages.h"
#include "common/measure.h"
#include "common/plain_rows.h"
#include "common/plant_days.h"
#include "common/quiet_dialogs.h"
#include "common/raw_odbc.h"
#include "common/raw_sqlite.h"
#include "panel/day_records.h"
#include "panel/load_summary.h"
#include "panel/panel_screen.h"
#include "panel/panel_session.h"
#include "platform/core/clock.h"
#include "platform/core/status_text.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_file_name.h"
#include "platform/report/report_engine.h"
#include "shell/run_opening.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// The select of one kind of record of the day, as the pages run it.
std::string daySelect(db::Dialect dialect, int gubun) {
    QStringList quoted;
    for (const QString& name : panel::dayRecordColumns())
        quoted << db::quoteIdentifier(dialect, name);
    return QStringLiteral("select %1 from ds1000000 where %2 = ? and bp = ? and gubun = %3 order by %4, bno")
        .arg(quoted.join(QStringLiteral(", ")), db::quoteIdentifier(dialect, QStringLiteral("date")))
        .arg(gubun)
        .arg(db::quoteIdentifier(dialect, QStringLiteral("time")))
        .toStdString();
}

PlainLayout dayLayout() {
    static const QStringList texts = {"법인코드", "공장코드", "date",   "time",  "bno",
                                      "cno",      "type",     "msx",    "saho",  "hcode",
                                      "spare1",   "spare2",   "spare3", "spare4"};
    std::vector<bool> isText;
    for (const QString& name : panel::dayRecordColumns())
        isText.push_back(texts.contains(name));
    return PlainLayout::ofKinds(isText);
}

void run(const QStringList& args) {
    const int runs = runsOption(args);
    const bool postgres = args.contains(QStringLiteral("--postgres"));
    const QString benchmark =
        postgres ? QStringLiteral("panel_pages_postgres") : QStringLiteral("panel_pages_sqlite");
    const QString workdir = option(args, QStringLiteral("--workdir"));

    QuietDialogs dialogs;
    FixedClock clock(QDateTime(kQueryDay, QTime(17, 0)));
    WorkFolder work(workdir);
    const Settings settings = openSettings(workdir);
    RunState state;
    state.setStartDay(clock.today());
    db::Connections connections;
    openConnections(settings, work, state, connections, dialogs);
    if (state.connck != 0) throw failure("no connection", dialogs.messages().join(u' '));
    const auto reconnectAll = [&] {
        connections.dropAll();
        openConnections(settings, work, state, connections, dialogs);
    };
    // The pages connect afresh at every load; the figures below keep the connection and
    // time the reconnection as a part of its own.
    bool reconnect = false;
    bool yield = false;
    panel::PanelSession session({state, connections, dialogs, clock, work,
                                 [&] {
                                     if (reconnect) reconnectAll();
                                 },
                                 [&] {
                                     if (yield)
                                         QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                 }});
    PlainStatusText status;
    const auto page1 = [&] {
        if (!session.disp_chul(kQueryDay, QStringLiteral("A"), status))
            throw failure("page 1", status.text());
    };
    const auto page2 = [&] {
        if (!session.disp_chul2(kQueryDay, QStringLiteral("A"), status))
            throw failure("page 2", status.text());
    };
    const auto page1Reconnecting = [&] {
        reconnect = true;
        page1();
        reconnect = false;
    };

    // The page-2 tables, written again as the baseline's share of the work.
    page2();
    const panel::JoinedDay day =
        panel::readJoinedDay(connections.connection(state.nhnd1), "ds1000000", kQueryDay, 1);
    const panel::ErrorTables tables = panel::page2Tables(panel::withLoadSummaries(day.rows));
    const auto writeTables = [&] {
        localtable::writeTable(session.tablePath(panel::kPage2BatchesTable), tables.batchesAndErrors, {},
                               &clock);
        localtable::writeTable(session.tablePath(panel::kPage2ErrorsTable), tables.errors, {}, &clock);
    };

    const std::vector<PlainParameter> parameters{kQueryDay.toString(Qt::ISODate).toStdString(), 1LL};
    const PlainLayout layout = dayLayout();
    std::unique_ptr<RawSqlite> sqlite;
    std::unique_ptr<RawOdbc> odbc;
    std::size_t rawRows = 0;
    std::function<void()> rawFetch;
    QString baselineName;
    if (postgres) {
        const QString database =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("TOVREL_PG_QC_DB"));
        odbc = std::make_unique<RawOdbc>(postgresOdbcString(database));
        rawFetch = [&] {
            rawRows =
                odbc->fetchRows<WideRow>(daySelect(db::Dialect::PostgreSql, 1), parameters, layout).size();
            rawRows +=
                odbc->fetchRows<WideRow>(daySelect(db::Dialect::PostgreSql, 0), parameters, layout).size();
        };
        baselineName = QStringLiteral("odbc_bound");
    } else {
        sqlite = std::make_unique<RawSqlite>(settings.absolutePath(settings.qc.sqlite));
        rawFetch = [&] {
            rawRows =
                sqlite->fetchRows<WideRow>(daySelect(db::Dialect::Sqlite, 1), parameters, layout).size();
            rawRows +=
                sqlite->fetchRows<WideRow>(daySelect(db::Dialect::Sqlite, 0), parameters, layout).size();
        };
        baselineName = QStringLiteral("sqlite3");
    }
    const auto rawPage2 = [&] {
        rawFetch();
        writeTables();
    };
    const auto reconnectOnly = [&] { reconnectAll(); };
    std::vector<panel::DayRow> joined;
    std::vector<panel::DayRow> summarized;
    const auto readJoin = [&] {
        joined = panel::readJoinedDay(connections.connection(state.nhnd1), "ds1000000", kQueryDay, 1).rows;
    };
    const auto summarize = [&] { summarized = panel::withLoadSummaries(joined); };
    std::size_t shownRows = 0;
    // Every cell of the page written out, as the command line prints it (the screen writes
    // only the cells it shows).
    const auto page1Rows = [&] {
        const panel::Page1 page = panel::page1Display(summarized);
        shownRows = 0;
        for (int r = 0; r < static_cast<int>(page.rows.size()); ++r)
            for (int c = 0; c < panel::page1Headers().size(); ++c)
                shownRows += static_cast<std::size_t>(page.cell(r, c).size());
    };

    const std::vector<Figures> figures =
        timeInTurn(runs, {page1, rawFetch, page2, rawPage2, page1Reconnecting, reconnectOnly, writeTables,
                          readJoin, summarize, page1Rows});
    if (!dialogs.messages().isEmpty())
        throw failure("a page showed a message", dialogs.messages().join(u' '));
    // Every job read the day: both selects, the page's rows, the loads and their tables.
    expectAtLeast(QStringLiteral("the day's weighed batches"), static_cast<long long>(day.rows.size()), 100);
    expectCount(QStringLiteral("the floor's rows"), static_cast<long long>(rawRows),
                static_cast<long long>(day.rows.size() * 2));
    expectCount(QStringLiteral("the joined rows"), static_cast<long long>(joined.size()),
                static_cast<long long>(day.rows.size()));
    expectAtLeast(QStringLiteral("page 1's rows"), static_cast<long long>(session.page1().rows.size()),
                  static_cast<long long>(day.rows.size()));
    expectAtLeast(QStringLiteral("page 1's cells written"), static_cast<long long>(shownRows),
                  static_cast<long long>(day.rows.size()));
    expectAtLeast(QStringLiteral("the loads of page 2"), tables.cnt_bat, 10);
    for (const QString& table : {panel::kPage2BatchesTable, panel::kPage2ErrorsTable})
        expectAtLeast(QStringLiteral("%1: bytes").arg(table),
                      QFileInfo(localtable::tableFilePath(session.tablePath(table))).size(), 1000);
    const QStringList names = {"product:page1",           "baseline:page1_" + baselineName,
                               "product:page2",           "baseline:page2_" + baselineName + "+tables",
                               "part:page1+reconnect",    "part:reconnect",
                               "part:page2_table_writes", "part:read+join",
                               "part:load_summary",       "part:page1_all_cells"};
    for (std::size_t j = 0; j < figures.size(); ++j)
        bench::report(benchmark, names[static_cast<qsizetype>(j)], figures[j]);

    // The minute refresh on the screen as the station runs it (a fresh connection, the event
    // loop turning between the steps): a heartbeat every millisecond, the longest gap between
    // two beats while the timer's tick reloads page 1, then page 2.
    tovrel::report::ReportEngine reports(work, dialogs, clock);
    panel::PanelScreen screen(session, dialogs, work, reports, {});
    screen.workDate().setDate(kQueryDay);
    screen.resize(1660, 780);
    screen.show();
    reconnect = true;
    yield = true;
    for (int page : {1, 2}) {
        screen.clickPage(page);
        std::vector<double> stalls;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer clockTime;
            double last = 0;
            double longest = 0;
            QTimer beat;
            beat.setInterval(1);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                const double now = static_cast<double>(clockTime.nsecsElapsed()) / 1e6;
                longest = std::max(longest, now - last);
                last = now;
            });
            clockTime.start();
            beat.start();
            QTimer::singleShot(20, &screen, [&] { screen.tick(); });
            QEventLoop loop;
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
            loop.exec();
            beat.stop();
            stalls.push_back(longest);
        }
        bench::report(benchmark, QStringLiteral("stall:refresh_page%1").arg(page), figuresOf(stalls));
    }
    note(QStringLiteral(
             "%1: %2 weighed and set rows (baseline %3), %4 page-1 rows, %5 loads, %6 outside the bands")
             .arg(benchmark)
             .arg(day.rows.size() * 2)
             .arg(rawRows)
             .arg(session.page1().rows.size())
             .arg(tables.cnt_bat)
             .arg(tables.ocha_cnt));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    try {
        run(app.arguments());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_panel_pages: %s\n", error.what());
        return 1;
    }
    return 0;
}
