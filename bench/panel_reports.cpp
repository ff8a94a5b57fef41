// The panel-status screen's report data: the raw-material totals of one year (collector
// 파일유무검사2: connect, the aggregate, TEMPS written and opened) against the same aggregate
// on the raw API; and with --postgres the import of both units' busiest day from two panel
// servers (파일유무검사5 kind A: connect, both day tables, the merge with load summaries,
// pdata\ger_da5 written) against the raw fetch of the two day tables (ODBC with bound
// columns, or the SQLite C API) and the same work table written from plain values.
//   bench_panel_reports --workdir DIR [--postgres] [--runs N]
#include "common/measure.h"
#include "common/plain_rows.h"
#include "common/plain_table.h"
#include "common/plant_days.h"
#include "common/quiet_dialogs.h"
#include "common/raw_odbc.h"
#include "common/raw_sqlite.h"
#include "panel/collectors.h"
#include "panel/panel_import.h"
#include "platform/db/row_reader.h"
#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"
#include "shell/run_opening.h"
#include "shell/schema.h"
#include "shell/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// The period includes both ends, as `between` does, so the start is moved on by a day: a data set
// ending 2024-06-30 gives 2023-07-01 to 2024-06-30, without a second 30 June.
const QDate kYearFrom = kDataSetToday.addYears(-1).addDays(1);

// The 22 columns to sum. periodTotals sizes its row layout from this list, so the select and the
// layout stay in step when a name is added.
const QStringList kSums{"m3", "g1", "g2", "g3", "g4",  "s1",  "s2",  "s3",  "c1",  "c2",  "c3",
                        "c4", "w1", "w2", "w3", "ad1", "ad2", "ad3", "ad4", "ad5", "ad6", "ad7"};

// The collector's aggregate as text for the raw APIs: the same sums, condition and order.
std::string periodSelect() {
    // Each name becomes a quoted sum, such as sum("m3"). The three question marks take the first
    // day, the last day and the unit, in that order.
    QStringList sums;
    for (const QString& name : kSums)
        sums << QStringLiteral("sum(\"%1\")").arg(name);
    return QStringLiteral(
               "select \"date\", bp, %1 from ds1000000 where \"date\" between ? and ? and gubun = 1 "
               "and bp = ? group by \"date\", bp order by \"date\", bp")
        .arg(sums.join(QStringLiteral(", ")))
        .toStdString();
}

// The station's pieces the collectors and the import work with.
class Fixture {
public:
    // The settings go into the run state before anything connects, since both the connecting and
    // the import work from that state.
    explicit Fixture(const QString& workdir) : m_work(workdir), m_settings(load(workdir)) {
        putSettings(m_settings, m_state);
    }
    ~Fixture() {
        m_tables.closeAll();
        m_connections.dropAll();
    }

    // As the panel-status screen connects before a collection: everything dropped, then both
    // connections opened again.
    panel::CollectorRun run() {
        return {m_state,
                m_connections,
                [this] {
                    m_tables.closeAll();
                    reopenConnections(m_settings, m_work, m_state, m_connections, m_dialogs);
                },
                m_dialogs,
                m_work,
                m_tables};
    }
    int import(const QDate& day) {
        m_tables.closeAll();
        m_connections.dropAll();
        const auto result = panel::파일유무검사5(m_state, QStringLiteral("A"), day, m_connections,
                                                 panel::panelServers(m_settings), m_work, m_dialogs);
        if (!result) throw failure(QStringLiteral("the import stopped"), m_dialogs.messages().join(u'\n'));
        return result->rows;
    }
    void expectNoMessages(const char* job) {
        if (!m_dialogs.messages().isEmpty())
            throw failure(QString::fromUtf8(job), m_dialogs.messages().join(u'\n'));
    }
    const Settings& settings() const { return m_settings; }
    RunState& state() { return m_state; }
    db::Connections& connections() { return m_connections; }

private:
    // Static because it runs in the constructor's initializer list, when the state, the
    // connections and the tables don't exist yet. Unusable settings throw, so a fixture always has
    // loaded ones.
    static Settings load(const QString& workdir) {
        SettingsResult loaded = loadSettings(workdir, QProcessEnvironment::systemEnvironment());
        if (!loaded.settings) throw std::runtime_error(loaded.error.toStdString());
        return *loaded.settings;
    }

    // Members are built in this order and destroyed in reverse: the settings are loaded before the
    // state is filled from them, and the dialogs outlive the tables and connections.
    QuietDialogs m_dialogs;
    WorkFolder m_work;
    Settings m_settings;
    RunState m_state;
    db::Connections m_connections;
    localtable::LocalTables m_tables;
};

// Connects first, because the select runs on the `nhnd` connection, and takes the first row's
// date. Both callers' later work may drop this connection again, so it isn't kept.
QDate busiestDay(Fixture& fixture) {
    fixture.run().connect();
    db::RowReader reader(fixture.connections().connection(fixture.state().nhnd), busiestDaySelect());
    if (!reader.next()) throw failure(QStringLiteral("no production day"));
    return reader.date(0);
}

void periodTotals(Fixture& fixture, bool postgres, int runs) {
    const QString benchmark =
        postgres ? QStringLiteral("period_totals_postgres") : QStringLiteral("period_totals_sqlite");
    int days = 0;
    const auto product = [&] {
        panel::CollectorRun run = fixture.run();
        const auto collected = panel::파일유무검사2(run, kYearFrom, kDataSetToday);
        fixture.expectNoMessages("period totals");
        if (!collected) throw failure(QStringLiteral("no totals"));
        days = collected->rows;
    };
    const std::vector<PlainParameter> parameters{kYearFrom.toString(Qt::ISODate).toStdString(),
                                                 kDataSetToday.toString(Qt::ISODate).toStdString(), 1LL};
    PlainLayout layout;
    layout.isText.push_back(true);
    layout.slot.push_back(0);
    for (int c = 0; c < kSums.size() + 1; ++c) {
        layout.isText.push_back(false);
        layout.slot.push_back(c);
    }
    std::size_t rawDays = 0;
    std::function<void()> baseline;
    std::unique_ptr<RawSqlite> sqlite;
    std::unique_ptr<RawOdbc> odbc;
    if (postgres) {
        const QString database = fixture.settings().qc.database;
        baseline = [&, database] {
            RawOdbc raw(postgresOdbcString(database));
            rawDays = raw.fetch(periodSelect(), parameters, layout).size();
        };
    } else {
        const QString file = fixture.settings().absolutePath(fixture.settings().qc.sqlite);
        baseline = [&, file] {
            RawSqlite raw(file);
            rawDays = raw.fetch(periodSelect(), parameters, layout).size();
        };
    }
    const std::vector<Figures> figures = timeInTurn(runs, {product, baseline});
    if (static_cast<std::size_t>(days) != rawDays)
        throw failure(QStringLiteral("the totals differ"),
                      QStringLiteral("%1 days against %2").arg(days).arg(rawDays));
    expectAtLeast(QStringLiteral("%1: production days").arg(benchmark), days, 1);
    report(benchmark, QStringLiteral("product"), figures[0]);
    report(benchmark, postgres ? QStringLiteral("baseline:odbc_bound") : QStringLiteral("baseline:sqlite3"),
           figures[1]);
    note(QStringLiteral("%1: %2 days of unit 1, %3 to %4 (connection included on both sides)")
             .arg(benchmark)
             .arg(days)
             .arg(kYearFrom.toString(Qt::ISODate), kDataSetToday.toString(Qt::ISODate)));
}

// Where each column of a unit's panel day table goes in a wide row: the texts and the numbers
// each in their own slots, in the order of the import's select.
PlainLayout panelLayout(const QStringList& columns) {
    PlainLayout layout;
    int texts = 0, numbers = 0;
    for (const QString& c : columns) {
        const bool text = c == u"b_date" || c == u"b_time" || c == u"b_serno" || c == u"b_hogi" ||
                          c == u"b_truck" || c == u"b_item" || c == u"b_itemname" || c == u"b_fieldcode";
        layout.isText.push_back(text);
        // Each kind counts up on its own: for b_date, b_time, a number and then b_serno the slots
        // are 0, 1, 0, 2.
        layout.slot.push_back(text ? texts++ : numbers++);
    }
    return layout;
}

void panelImport(Fixture& fixture, bool postgres, int runs) {
    const QString benchmark =
        postgres ? QStringLiteral("panel_import_postgres") : QStringLiteral("panel_import_sqlite");
    const QDate day = busiestDay(fixture);
    int rows = 0;
    const auto product = [&] { rows = fixture.import(day); };
    // The floor writes the product's work table too, from plain values of the records the
    // product made (the merge and the load summaries, about 1 ms, are the product's).
    const QString productTable = localtable::tableFilePath(
        QDir(fixture.settings().workFolder).filePath(QStringLiteral("pdata/ger_da5")));
    const std::string floorTablePath =
        QDir(fixture.settings().workFolder).filePath(QStringLiteral("pdata/floor-ger_da5.dbf")).toStdString();
    product();
    const localtable::TableData made = localtable::readDbfFile(productTable);
    std::vector<std::vector<PlainParameter>> madeValues;
    for (int r = 0; r < made.rowCount(); ++r) {
        std::vector<PlainParameter>& values = madeValues.emplace_back();
        for (int f = 0; f < made.layout().count(); ++f)
            values.push_back(plainParameter(made.value(r, f)));
    }
    PlainTable floorTable(made.layout().fields());
    std::size_t fetched = 0;
    const panel::PanelServers servers = panel::panelServers(fixture.settings());
    // The import leaves both servers' connections open (they become nhnd1 and nhnd2) and
    // the fixture drops the previous ones before it, so the floor keeps its two open until
    // its next run as well. Closed at once, they would not be a database's last connection
    // while the product's are open, and SQLite would spare the floor the product's work
    // when the last one closes (the checkpoint, the journal files taken away and made anew).
    std::unique_ptr<RawOdbc> odbcOpen[2];
    std::unique_ptr<RawSqlite> sqliteOpen[2];
    const auto baseline = [&] {
        fetched = 0;
        for (auto& open : odbcOpen)
            open.reset();
        for (auto& open : sqliteOpen)
            open.reset();
        for (const int unit : {1, 2}) {
            const ServerSettings& server = servers.units[static_cast<std::size_t>(unit - 1)];
            // The import's columns in its order: every column of the unit's day table.
            const QStringList columns = panelDayColumns(unit);
            QStringList quoted;
            for (const QString& c : columns)
                quoted << u'"' + c + u'"';
            const std::string sql = QStringLiteral("select %1 from \"%2\" order by \"b_serno\", \"b_batch\"")
                                        .arg(quoted.join(QStringLiteral(", ")), panelDayTableName(day))
                                        .toStdString();
            const auto u = static_cast<std::size_t>(unit - 1);
            if (postgres) {
                odbcOpen[u] = std::make_unique<RawOdbc>(postgresOdbcString(server.database));
                fetched += odbcOpen[u]->fetchRows<WideRow>(sql, {}, panelLayout(columns)).size();
            } else {
                sqliteOpen[u] = std::make_unique<RawSqlite>(server.sqlite);
                fetched += sqliteOpen[u]->fetchRows<WideRow>(sql, {}, panelLayout(columns)).size();
            }
        }
        floorTable.clear();
        for (const std::vector<PlainParameter>& values : madeValues)
            floorTable.addValues(values);
        floorTable.write(floorTablePath);
    };
    const std::vector<Figures> figures = timeInTurn(runs, {product, baseline});
    // Both read both units' day; the import keeps every panel row and adds the loads' rows.
    expectAtLeast(QStringLiteral("%1: panel rows read").arg(benchmark), static_cast<long long>(fetched), 100);
    expectAtLeast(QStringLiteral("%1: rows imported").arg(benchmark), rows, static_cast<long long>(fetched));
    expectCount(QStringLiteral("%1: the floor's work table, bytes").arg(benchmark),
                QFileInfo(QString::fromStdString(floorTablePath)).size(), QFileInfo(productTable).size());
    // Where the product's time goes, each step once per run on the open connections.
    std::vector<double> fetch, table, write;
    const db::Connection panels[] = {fixture.connections().connection(fixture.state().nhnd1),
                                     fixture.connections().connection(fixture.state().nhnd2)};
    for (int r = 0; r < runs; ++r) {
        std::vector<panel::PanelDayRow> days[2];
        fetch.push_back(millisecondsOf([&] {
            for (const int unit : {1, 2})
                days[unit - 1] = *panel::readPanelDay(panels[unit - 1], unit, day);
        }));
        localtable::TableData data;
        table.push_back(millisecondsOf([&] { data = panel::importTableA(days[0], days[1]); }));
        const QString file = QDir(fixture.settings().workFolder).filePath(QStringLiteral("pdata/ger_da5"));
        write.push_back(millisecondsOf(
            [&] { localtable::writeTable(file, data, {}, nullptr, localtable::Durability::Scratch); }));
    }
    note(QStringLiteral("%1 steps (median ms): fetch %2, convert+merge+summaries+table %3, write %4")
             .arg(benchmark)
             .arg(figuresOf(fetch).median, 0, 'f', 1)
             .arg(figuresOf(table).median, 0, 'f', 1)
             .arg(figuresOf(write).median, 0, 'f', 1));
    report(benchmark, QStringLiteral("product"), figures[0]);
    report(benchmark,
           postgres ? QStringLiteral("baseline:odbc_bound+table") : QStringLiteral("baseline:sqlite3+table"),
           figures[1]);
    note(QStringLiteral("%4: %1, %2 panel rows of both units -> %3 rows with the load summaries "
                        "(connections to both servers included on both sides)")
             .arg(day.toString(Qt::ISODate))
             .arg(fetched)
             .arg(rows)
             .arg(benchmark));
}

// Both measurements share one fixture. The order isn't critical, since each product run drops the
// connections and opens its own.
void run(const QStringList& args) {
    const int runs = runsOption(args);
    const bool postgres = args.contains(QStringLiteral("--postgres"));
    Fixture fixture(option(args, QStringLiteral("--workdir")));
    periodTotals(fixture, postgres, runs);
    panelImport(fixture, postgres, runs);
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_panel_reports", run);
}
