// The print pipeline: panel batch lines through `supprt`, each storing its four records
// (two in ds1000000, two in da1000000) and adding to the totals tables, on a fresh one-day
// demo folder's SQLite files. The lines are the demo day's batch lines, repeated up to
// --lines (3,000 unless told). Every run starts from its own copy of the fresh folder.
//   bench_pipeline [--lines N] [--runs N]
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/quiet_dialogs.h"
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
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>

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

// The lines through `supprt` on the opened folder, checked for what they stored: milliseconds.
double timedReplay(const db::Connection& qc, RunState& state, const WorkFolder& work, QuietDialogs& dialogs,
                   const Clock& clock, const std::vector<QByteArray>& lines) {
    SeededRandom random{1};
    PlainStatusText status;
    CountingPrinter printer;
    const qint64 before = rowCount(qc, "ds1000000") + rowCount(qc, "da1000000");
    double ms = 0;
    {
        printpipe::PrintPipeline pipeline(
            printpipe::PipelineContext{state, qc, work, printer, random, clock, dialogs, &status});
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& line : lines)
            pipeline.supprt(line);
        ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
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
double replay(const QString& freshFolder, const std::vector<QByteArray>& lines) {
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
    const double ms = timedReplay(connections.connection(state.nhnd), state, work, dialogs, clock, lines);
    connections.dropAll();
    return ms;
}

void run(const QStringList& args) {
    const int runs = runsOption(args);
    const int count = option(args, QStringLiteral("--lines"), QStringLiteral("3000")).toInt();
    const std::vector<QByteArray> lines = batchLines(count);

    QTemporaryDir fresh;
    if (!fresh.isValid()) throw failure(QStringLiteral("no temporary folder"));
    sim::DemoOptions options;
    options.workdir = fresh.path();
    options.today = kDataSetToday;
    options.days = 1;
    sim::makeDemoFolder(options);

    replay(fresh.path(), lines); // warm-up
    std::vector<double> linesPerSecond;
    for (int i = 0; i < runs; ++i)
        linesPerSecond.push_back(static_cast<double>(lines.size()) * 1000 / replay(fresh.path(), lines));
    report(QStringLiteral("print_pipeline"), QStringLiteral("product"), figuresOf(linesPerSecond),
           QStringLiteral("lines/s"));
    note(QStringLiteral("print_pipeline: %1 batch lines a run, four records each").arg(lines.size()));
}

} // namespace

int main(int argc, char* argv[]) {
    return benchMain(argc, argv, "bench_pipeline", run);
}
