// The print pipeline: panel batch lines through `supprt`, each storing its four records
// (two in ds1000000, two in da1000000) and adding to the totals tables, on a fresh one-day
// demo folder's SQLite files. The lines are the demo day's batch lines, repeated up to
// --lines (3,000 unless told). Every run starts from its own copy of the fresh folder.
// Floor, in plain C on the same copy, keeping the product's promise that a line is stored
// exactly once and never printed unrecorded: per line the settings read as the product reads
// them for every line (the same selects, which a first run of the product ran once a line,
// through the SQLite C API, every column of every row read); a small record (the line's mark
// and its bytes) appended to a journal of the working folder and synced, as a program that
// prints before it stores must do; then the same four records (the values the product
// stored in a first run) and the line's mark in pipeline_lines inserted in one transaction
// through the SQLite C API; then the three totals tables updated in place under their lock
// files with the line's amounts. The database and the tables as durable as the product's
// (WAL with synchronous=NORMAL, the tables not flushed).
//   bench_pipeline [--lines N] [--runs N] [--workdir DIR]
// With --workdir the runs start from copies of DIR (a plant with years of records) instead
// of the one-day demo folder: what the stored history costs a line.
#include "common/c_totals_tables.h"
#include "common/measure.h"
#include "common/plain_rows.h"
#include "common/plant_days.h"
#include "common/quiet_dialogs.h"
#include "common/raw_sqlite.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/status_text.h"
#include "platform/db/statement.h"
#include "platform/devices/plant_printer.h"
#include "printpipe/capture_lines.h"
#include "printpipe/print_pipeline.h"
#include "shell/config_sup.h"
#include "shell/run_opening.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "sim/demo_folder.h"
#include "sim/panel_capture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// The printer's output is counted, not kept: a benchmark of a few thousand lines.
class CountingPrinter final : public PlantPrinter {
public:
    bool write(const QByteArray& text) override {
        bytes += text.size();
        return true;
    }
    QString error() const override { return {}; }
    qint64 bytes = 0;
};

// The demo day's batch lines, repeated up to `count`.
std::vector<QByteArray> batchLines(int count) {
    const QByteArray capture = sim::panelCapture(kDataSetToday, 1);
    std::vector<QByteArray> day;
    printpipe::CaptureLines cutter;
    for (const char byte : capture)
        if (const auto line = cutter.take(byte).line; line && printpipe::isBatchLine(*line))
            day.push_back(*line);
    if (day.empty()) throw std::runtime_error("the demo capture holds no batch line");
    std::vector<QByteArray> lines;
    while (static_cast<int>(lines.size()) < count)
        lines.push_back(day[lines.size() % day.size()]);
    return lines;
}

void copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(entry.filePath());
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            throw failure(QStringLiteral("cannot copy"), entry.filePath());
    }
}

qint64 rowCount(const db::Connection& qc, const char* table) {
    QSqlQuery query = db::execute(qc, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    return query.next() ? query.value(0).toLongLong() : -1;
}

// The statements an SQLite connection ran, by their text, and how often.
using StatementCounts = std::map<std::string, long long>;

int countStatement(unsigned /*event*/, void* counts, void* statement, void* /*sql*/) {
    ++(*static_cast<StatementCounts*>(counts))[sqlite3_sql(static_cast<sqlite3_stmt*>(statement))];
    return 0;
}

sqlite3* sqliteOf(const db::Connection& qc) {
    const QVariant handle = qc.database.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) throw failure(QStringLiteral("no SQLite connection"));
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The lines through `supprt` on the opened folder, checked for what they stored: milliseconds.
// With `statements`, what the connection ran meanwhile is counted into it.
double timedReplay(const db::Connection& qc, RunState& state, const WorkFolder& work, QuietDialogs& dialogs,
                   const Clock& clock, const std::vector<QByteArray>& lines, StatementCounts* statements) {
    SeededRandom random{1};
    PlainStatusText status;
    CountingPrinter printer;
    const qint64 before = rowCount(qc, "ds1000000") + rowCount(qc, "da1000000");
    double ms = 0;
    {
        printpipe::PrintPipeline pipeline(
            printpipe::PipelineContext{state, qc, work, printer, random, clock, dialogs, &status});
        if (statements) sqlite3_trace_v2(sqliteOf(qc), SQLITE_TRACE_STMT, countStatement, statements);
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& line : lines)
            pipeline.supprt(line);
        ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (statements) sqlite3_trace_v2(sqliteOf(qc), 0, nullptr, nullptr);
        if (!pipeline.spool().isEmpty()) throw failure(QStringLiteral("lines were spooled"), status.text());
    }
    const qint64 stored = rowCount(qc, "ds1000000") + rowCount(qc, "da1000000") - before;
    if (stored != 4 * static_cast<qint64>(lines.size()))
        throw failure(QStringLiteral("records stored"), QStringLiteral("%1 for %2 lines; %3")
                                                            .arg(stored)
                                                            .arg(lines.size())
                                                            .arg(dialogs.messages().join(u"; ")));
    if (!dialogs.messages().isEmpty()) throw failure(QStringLiteral("a message"), dialogs.messages().first());
    if (printer.bytes == 0) throw failure(QStringLiteral("nothing was printed"));
    return ms;
}

// One replay on its own copy of the fresh folder, opened as the pipeline command opens it.
// Milliseconds of the lines through `supprt` only.
double replay(const QString& freshFolder, const std::vector<QByteArray>& lines,
              const std::function<void(const QString& folder, const RunState& state)>& after = {},
              StatementCounts* statements = nullptr) {
    QTemporaryDir dir;
    if (!dir.isValid()) throw failure(QStringLiteral("no temporary folder"));
    copyFolder(freshFolder, dir.path());
    const WorkFolder work(dir.path());
    const SettingsResult loaded = loadSettings(dir.path(), QProcessEnvironment::systemEnvironment());
    if (!loaded.settings) throw failure(QStringLiteral("the settings"), loaded.error);
    QuietDialogs dialogs;
    const FixedClock clock{QDateTime(kDataSetToday, QTime(8, 0))};
    RunState state;
    db::Connections connections;
    state.setStartDay(clock.today());
    Com_Ini(state, work, dialogs);
    openConnections(*loaded.settings, work, state, connections, dialogs);
    if (state.connck != 0) throw failure(QStringLiteral("the QC connection"), dialogs.messages().join(u"; "));
    const double ms =
        timedReplay(connections.connection(state.nhnd), state, work, dialogs, clock, lines, statements);
    connections.dropAll();
    if (after) after(dir.path(), state);
    return ms;
}

QString qcFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("data/qc.sqlite"));
}

// What one line stores: two batch records in ds1000000 and two in da1000000, as values of
// their columns; the line's type, mix code and amounts for the totals tables.
struct LineRecords {
    std::string journal; // the line's write-ahead record: its mark and its bytes
    std::string mark;
    std::vector<PlainParameter> ds[2], da[2];
    std::string type;
    double sno = 0;
    std::vector<double> amounts;
};

struct StoredRecords {
    // The selects of the settings the product ran for every line, and the plant's key they take.
    std::vector<std::string> settingsReads;
    std::vector<PlainParameter> plantKey;
    std::string dsInsert, daInsert;
    std::vector<LineRecords> lines;
    QByteArray emptyShab; // the product makes Shab at the first line: its header, no record
};

// The rows of `table` after `afterRow`, every column as a value, and the insert that stores them.
std::vector<std::vector<PlainParameter>> rowsAfter(sqlite3* db, const char* table, long long afterRow,
                                                   std::string& insert, std::vector<std::string>& names) {
    sqlite3_stmt* select = nullptr;
    const std::string sql = std::string("SELECT * FROM ") + table + " WHERE rowid > ? ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK)
        throw failure(QString::fromStdString(sql), QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_bind_int64(select, 1, afterRow);
    std::vector<std::vector<PlainParameter>> rows;
    const int columns = sqlite3_column_count(select);
    names.clear();
    for (int c = 0; c < columns; ++c)
        names.emplace_back(sqlite3_column_name(select, c));
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::vector<PlainParameter>& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c)
            switch (sqlite3_column_type(select, c)) {
            case SQLITE_NULL:
                row.emplace_back(std::monostate{});
                break;
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<long long>(sqlite3_column_int64(select, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(select, c));
                break;
            default:
                row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, c))));
            }
    }
    sqlite3_finalize(select);
    std::string list, markers;
    for (const std::string& name : names) {
        list += (list.empty() ? "\"" : ", \"") + name + '"';
        markers += markers.empty() ? "?" : ", ?";
    }
    insert = std::string("INSERT INTO ") + table + " (" + list + ") VALUES (" + markers + ")";
    return rows;
}

long long lastRow(const QString& file, const char* table) {
    RawSqlite db(file);
    PlainLayout layout = PlainLayout::ofKinds({false});
    const std::vector<PlainRow> rows =
        db.fetch(std::string("SELECT coalesce(max(rowid), 0) FROM ") + table, {}, layout);
    return static_cast<long long>(rows.at(0).numbers[0]);
}

// A totals table's file in the folder sdbf, whatever the letter case on disk; empty when
// there is none.
std::string totalsFile(const QString& folder, const QString& name) {
    const QDir sdbf(QDir(folder).filePath(QStringLiteral("sdbf")));
    for (const QString& file : sdbf.entryList(QDir::Files))
        if (file.compare(name + QStringLiteral(".dbf"), Qt::CaseInsensitive) == 0)
            return sdbf.filePath(file).toStdString();
    return {};
}

QByteArray emptyTableOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly)) throw failure(QStringLiteral("no Shab table"));
    QByteArray header = file.read(32);
    const int length = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
    header += file.read(length - 32);
    header[4] = header[5] = header[6] = header[7] = 0;
    return header + '\x1a';
}

// The records a replay of `lines` stored in `folder`, taken after it.
StoredRecords storedRecords(const QString& folder, long long dsBefore, long long daBefore,
                            const std::vector<QByteArray>& lines) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(qcFile(folder).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw failure(QStringLiteral("cannot open the replay's database"), qcFile(folder));
    StoredRecords stored;
    std::vector<std::string> dsNames, daNames;
    const auto ds = rowsAfter(db, "ds1000000", dsBefore, stored.dsInsert, dsNames);
    const auto da = rowsAfter(db, "da1000000", daBefore, stored.daInsert, daNames);
    sqlite3_close(db);
    expectCount(QStringLiteral("the replay's ds1000000 records"), static_cast<long long>(ds.size()),
                static_cast<long long>(2 * lines.size()));
    expectCount(QStringLiteral("the replay's da1000000 records"), static_cast<long long>(da.size()),
                static_cast<long long>(2 * lines.size()));
    const auto column = [](const std::vector<std::string>& names, const char* name) {
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end()) throw failure(QStringLiteral("no column"), QString::fromLatin1(name));
        return static_cast<std::size_t>(at - names.begin());
    };
    const std::size_t type = column(dsNames, "type"), sno = column(dsNames, "sno");
    stored.emptyShab = emptyTableOf(totalsFile(folder, QStringLiteral("Shab")));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineRecords& line = stored.lines.emplace_back();
        line.mark =
            QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')).toStdString();
        line.journal = line.mark + '\t' + lines[i].toStdString() + '\n';
        line.ds[0] = ds[2 * i], line.ds[1] = ds[2 * i + 1], line.da[0] = da[2 * i],
        line.da[1] = da[2 * i + 1];
        if (const auto* text = std::get_if<std::string>(&line.ds[0][type])) line.type = *text;
        if (const auto* number = std::get_if<double>(&line.ds[0][sno])) line.sno = *number;
        if (const auto* whole = std::get_if<long long>(&line.ds[0][sno]))
            line.sno = static_cast<double>(*whole);
        for (const PlainParameter& value : line.da[1])
            if (const auto* number = std::get_if<double>(&value)) line.amounts.push_back(*number);
        if (line.amounts.empty()) line.amounts.push_back(1);
    }
    return stored;
}

// The floor on its own copy of the fresh folder: milliseconds of the lines' storage only.
double floorReplay(const QString& freshFolder, const StoredRecords& stored) {
    QTemporaryDir dir;
    if (!dir.isValid()) throw failure(QStringLiteral("no temporary folder"));
    copyFolder(freshFolder, dir.path());
    std::string shab = totalsFile(dir.path(), QStringLiteral("Shab"));
    if (shab.empty()) {
        shab = QDir(dir.path()).filePath(QStringLiteral("sdbf/Shab.dbf")).toStdString();
        QFile file(QString::fromStdString(shab));
        if (!file.open(QIODevice::WriteOnly) || file.write(stored.emptyShab) != stored.emptyShab.size())
            throw failure(QStringLiteral("cannot make"), file.fileName());
    }
    const std::string hab = totalsFile(dir.path(), QStringLiteral("hab"));
    const std::string dayhab = totalsFile(dir.path(), QStringLiteral("dayhab"));
    if (hab.empty() || dayhab.empty()) throw failure(QStringLiteral("the fresh folder lacks hab or dayhab"));
    const long long before = lastRow(qcFile(dir.path()), "ds1000000");
    RawSqlite db(qcFile(dir.path()));
    db.exec("CREATE TABLE IF NOT EXISTS pipeline_lines (line_id VARCHAR(40) PRIMARY KEY)");
    const std::string journalPath = QDir(dir.path()).filePath(QStringLiteral("journal")).toStdString();
    const int journal = ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (journal < 0) throw failure(QStringLiteral("cannot open the floor's journal"));
    const double ms = millisecondsOf([&] {
        for (const LineRecords& line : stored.lines) {
            long long settingsRows = 0;
            for (const std::string& read : stored.settingsReads)
                settingsRows += db.readAll(read, stored.plantKey);
            if (settingsRows == 0) throw failure(QStringLiteral("the floor read no settings"));
            const auto size = static_cast<ssize_t>(line.journal.size());
            if (::write(journal, line.journal.data(), line.journal.size()) != size ||
                ::fdatasync(journal) != 0)
                throw failure(QStringLiteral("the floor could not write its journal"));
            db.exec("BEGIN");
            db.run("INSERT INTO pipeline_lines (line_id) VALUES (?)", {line.mark});
            for (const auto& record : line.ds)
                db.run(stored.dsInsert, record);
            for (const auto& record : line.da)
                db.run(stored.daInsert, record);
            db.exec("COMMIT");
            const double* amounts = line.amounts.data();
            const std::size_t n = line.amounts.size();
            if (c_add_to_totals_table(shab.c_str(), c_first_record_keyed, line.type.c_str(), line.sno,
                                      amounts, n) ||
                c_add_to_totals_table(hab.c_str(), c_record_of_key, line.type.c_str(), line.sno, amounts,
                                      n) ||
                c_add_to_totals_table(dayhab.c_str(), c_first_record, "", 0, amounts, n))
                throw failure(QStringLiteral("the floor could not update a totals table"));
        }
    });
    ::close(journal);
    long long journaled = 0;
    for (const LineRecords& line : stored.lines)
        journaled += static_cast<long long>(line.journal.size());
    expectCount(QStringLiteral("the floor's journal bytes"),
                QFileInfo(QString::fromStdString(journalPath)).size(), journaled);
    // The day's volume reached dayhab (its first field, tm3).
    QFile day(QString::fromStdString(dayhab));
    const QByteArray bytes = day.open(QIODevice::ReadOnly) ? day.readAll() : QByteArray();
    const int header =
        bytes.size() > 12 ? (static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8)
                          : 0;
    expectAtLeast(QStringLiteral("the floor's day volume in dayhab"),
                  static_cast<long long>(bytes.mid(header + 1, 14).trimmed().toDouble()),
                  static_cast<long long>(stored.lines.size()));
    expectCount(QStringLiteral("the floor's ds1000000 records"),
                lastRow(qcFile(dir.path()), "ds1000000") - before,
                static_cast<long long>(2 * stored.lines.size()));
    return ms;
}

void run(const QStringList& args) {
    const int runs = runsOption(args);
    const int count = option(args, QStringLiteral("--lines"), QStringLiteral("3000")).toInt();
    const std::vector<QByteArray> lines = batchLines(count);

    QTemporaryDir made;
    const QString given = option(args, QStringLiteral("--workdir"));
    if (given.isEmpty()) {
        if (!made.isValid()) throw failure(QStringLiteral("no temporary folder"));
        sim::DemoOptions options;
        options.workdir = made.path();
        options.today = kDataSetToday;
        options.days = 1;
        sim::makeDemoFolder(options);
    }
    const QString base = given.isEmpty() ? made.path() : QFileInfo(given).absoluteFilePath();

    // The warm-up keeps what the product stored, for the floor to store the same.
    const long long dsBefore = lastRow(qcFile(base), "ds1000000");
    const long long daBefore = lastRow(qcFile(base), "da1000000");
    StoredRecords stored;
    StatementCounts statements;
    replay(
        base, lines,
        [&](const QString& folder, const RunState& state) {
            stored = storedRecords(folder, dsBefore, daBefore, lines);
            stored.plantKey = {state.V_법인코드.toStdString(), state.V_공장코드.toStdString()};
        },
        &statements);
    // The settings reads: the selects run once a line or more, none of the checks the
    // pipeline makes only after a failure.
    for (const auto& [sql, times] : statements)
        if (sql.starts_with("SELECT") && times >= static_cast<long long>(lines.size()))
            stored.settingsReads.push_back(sql);
    expectAtLeast(QStringLiteral("the product's settings reads a line"),
                  static_cast<long long>(stored.settingsReads.size()), 1);
    floorReplay(base, stored); // its warm-up
    std::vector<double> linesPerSecond, floorLinesPerSecond;
    const double lineCount = static_cast<double>(lines.size());
    for (int i = 0; i < runs; ++i) {
        linesPerSecond.push_back(lineCount * 1000 / replay(base, lines));
        floorLinesPerSecond.push_back(lineCount * 1000 / floorReplay(base, stored));
    }
    report(QStringLiteral("print_pipeline"), QStringLiteral("product"), figuresOf(linesPerSecond),
           QStringLiteral("lines/s"));
    report(QStringLiteral("print_pipeline"), QStringLiteral("baseline:c_same_storage"),
           figuresOf(floorLinesPerSecond), QStringLiteral("lines/s"));
    note(QStringLiteral("print_pipeline: %1 batch lines a run, four records and %2 settings reads each")
             .arg(lines.size())
             .arg(stored.settingsReads.size()));
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_pipeline", run);
}
