#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "cli/os_signals.h"
#include "cli/terminal_keys.h"

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/status_text.h"
#include "platform/devices/plant_printer_file.h"
#include "platform/devices/plant_printer_serial.h"
#include "platform/text/cp949.h"
#include "printpipe/capture_replay.h"
#include "printpipe/listener_state.h"
#include "printpipe/pipeline_service.h"
#include "printpipe/print_pipeline.h"
#include "shell/kept_message.h"
#include "shell/plant_folders.h"
#include "shell/run_opening.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPort>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kPipelineUsage = "usage: tovrel pipeline replay [FILE] [--printer PORT|FILE]\n"
                                   "       tovrel pipeline listen --port PORT [--printer PORT|FILE]\n"
                                   "       tovrel pipeline spool list|retry N|drop N";

// How many bytes of a replay pass between two looks at the terminal's keys.
constexpr int kKeyLookBytes = 64;

void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

// A status line written to stdout as it changes.
class ConsoleStatus final : public StatusText {
public:
    void setText(const QString& text) override {
        m_text = text;
        print(text);
    }
    QString text() const override { return m_text; }

private:
    QString m_text;
};

// The serial framing of the settings, over that of the second serial link of config.sup.
SerialLink printerLink(const Settings& settings, const RunState& state) {
    const PrinterSettings& p = settings.printer;
    const ConfigSupFields& c = state.config;
    SerialLink link;
    link.port = p.port.isEmpty() ? serialDeviceOf(c.com2_port.trimmed().toInt()) : p.port;
    const int baud = p.baud.value_or(c.com2_speed.trimmed().toInt());
    if (baud > 0) link.baud = baud;
    if (const auto parity = parityOf(p.parity.isEmpty() ? c.com2_chk : p.parity)) link.parity = *parity;
    if (const auto bits = dataBitsOf(p.dataBits.value_or(c.com2_data.trimmed().toInt())))
        link.dataBits = *bits;
    if (const auto stop = stopBitsOf(p.stopBits.isEmpty() ? c.com2_stop : p.stopBits)) link.stopBits = *stop;
    if (const auto flow = flowControlOf(p.flowControl)) link.flowControl = *flow;
    return link;
}

// A device path (a serial port, a pty) is a serial line; anything else a file to append to.
bool isSerialDevice(const QString& target) {
    const QString resolved = QFileInfo(target).canonicalFilePath();
    return resolved.startsWith(u"/dev/") || target.startsWith(u"COM", Qt::CaseInsensitive);
}

std::unique_ptr<PlantPrinter> openPrinter(const QString& option, const Settings& settings,
                                          const RunState& state) {
    SerialLink link = printerLink(settings, state);
    if (!option.isEmpty() && !isSerialDevice(option)) {
        auto printer = std::make_unique<FilePlantPrinter>(option);
        if (!printer->isOpen())
            throw std::runtime_error(QStringLiteral("cannot open %1 for the printer's output: %2")
                                         .arg(option, printer->error())
                                         .toStdString());
        return printer;
    }
    if (!option.isEmpty()) link.port = option;
    auto printer = std::make_unique<SerialPlantPrinter>(link);
    if (!printer->isOpen())
        throw std::runtime_error(
            QStringLiteral("the plant printer's port: %1").arg(printer->error()).toStdString());
    return printer;
}

// The pipeline's run: settings, run-wide values, config.sup, the QC connection.
struct PipelineRun {
    explicit PipelineRun(const Invocation& inv)
        : clock(startDay(inv)), run(inv.workdir, inv.settings, clock.today()) {
        run.readConfigSup(dialogs);
        capture = printpipe::DayCapture(run.settings.driveMap().local(superPrintDataFolder(run.state)));
        // The printer does not wait for the server: a run begun while it is away prints from
        // the settings snapshot and connects once the server answers.
        if (!run.connect(dialogs))
            print(QStringLiteral("the QC database cannot be reached yet: printing goes on, storing waits"));
    }
    ~PipelineRun() { pipeline.reset(); }

    // Lines set aside, the day capture or the state file that could not be written: said, and
    // the run fails.
    bool reportWriteFailures() const {
        if (pipeline->setAsideThisRun() > 0)
            print(QStringLiteral(
                      "%1 line(s) the database refused were set aside in %2 (tovrel pipeline spool list)")
                      .arg(pipeline->setAsideThisRun())
                      .arg(pipeline->setAside().path()));
        if (!pipeline->captureError().isEmpty())
            print(QStringLiteral("the day capture could not be written: %1").arg(pipeline->captureError()));
        if (!stateFile.lastWriteFailure().isEmpty())
            print(
                QStringLiteral("the state file could not be written: %1").arg(stateFile.lastWriteFailure()));
        return !pipeline->captureError().isEmpty() || !stateFile.lastWriteFailure().isEmpty() ||
               pipeline->setAsideThisRun() > 0;
    }

    // What a stopped or finished run leaves for the next one.
    void reportSpool() const {
        const printpipe::RecordSpool& spool = pipeline->spool();
        if (!spool.isEmpty())
            print(QStringLiteral("%1 line(s) wait in %2 and are stored by the next run")
                      .arg(spool.waitingLines())
                      .arg(spool.path()));
        if (!spool.saveError().isEmpty())
            print(QStringLiteral("the spool file could not be written, the old one is kept: %1")
                      .arg(spool.saveError()));
    }

    void start(const QString& printerOption, Random& random) {
        printer = openPrinter(printerOption, run.settings, run.state);
        pipeline = std::make_unique<printpipe::PrintPipeline>(printpipe::PipelineContext{
            run.state, run.state.connck == 0 ? run.connections.connection(run.state.nhnd) : db::Connection{},
            run.work, *printer, random, clock, dialogs, &status, &capture, &stateFile,
            [this] { return connectLater(); }});
    }

    // The connect routine's messages while the server is still away are not shown: the
    // status line says it.
    std::variant<db::Connection, db::DbError> connectLater() {
        KeptMessage quiet;
        if (run.connect(quiet)) return run.connections.connection(run.state.nhnd);
        return db::DbError::notConnected(0);
    }

    StartDayClock clock;
    OpenRun run;
    // Where the plant-room station reads what this run has done today.
    printpipe::ListenerStateFile stateFile{run.work.path(printpipe::kListenerStateFile), clock};
    ConsoleDialogs dialogs;
    ConsoleStatus status;
    printpipe::DayCapture capture{QString()};
    std::unique_ptr<PlantPrinter> printer;
    std::unique_ptr<printpipe::PrintPipeline> pipeline;
};

QString lineText(const QByteArray& line) {
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return fromCp949(text);
}

// `pipeline spool list|retry N|drop N`: what waits in the journal, and the entries set aside
// because the database refused their records for good, put back behind what waits or dropped.
// Changing them needs the working folder's pipeline stopped: it holds both files in memory.
int runSpoolCommand(QStringList args, const Invocation& inv) {
    if (args.isEmpty()) throw UsageError(kPipelineUsage);
    const QString what = args.takeFirst();
    const WorkFolder work(inv.workdir);
    const QDateTime now = QDateTime::currentDateTime();
    if (what == u"list") {
        expectNoMoreArguments(args);
        const printpipe::RecordSpool journal(work.path(printpipe::kSpoolFile), now);
        const printpipe::RecordSpool setAside(work.path(printpipe::kSetAsideFile), now);
        int n = 0;
        for (const auto& entry : journal.entries())
            print(QStringLiteral("waiting %1: %2").arg(++n).arg(lineText(entry.line)));
        n = 0;
        for (const auto& entry : setAside.entries())
            print(QStringLiteral("set aside %1: %2\n    refused %3 time(s): %4")
                      .arg(++n)
                      .arg(lineText(entry.line))
                      .arg(entry.refusals)
                      .arg(entry.refusal));
        print(QStringLiteral("%1 waiting, %2 set aside")
                  .arg(journal.waitingLines())
                  .arg(setAside.waitingLines()));
        return 0;
    }
    if (what != u"retry" && what != u"drop") throw UsageError(kPipelineUsage);
    if (args.isEmpty()) throw UsageError(kPipelineUsage);
    bool isNumber = false;
    const int n = args.takeFirst().toInt(&isNumber);
    expectNoMoreArguments(args);
    QLockFile running(work.path(printpipe::kPipelineLockFile));
    if (!running.tryLock(0))
        throw std::runtime_error("the pipeline of this working folder runs: stop it first "
                                 "(systemctl stop tovrel-pipeline@….service)");
    printpipe::RecordSpool setAside(work.path(printpipe::kSetAsideFile), now);
    if (!isNumber || n < 1 || n > setAside.waitingLines())
        throw std::runtime_error(QStringLiteral("no set-aside entry %1 (%2 set aside)")
                                     .arg(n)
                                     .arg(setAside.waitingLines())
                                     .toStdString());
    printpipe::RecordSpool::Entry entry = setAside.entries()[static_cast<std::size_t>(n - 1)];
    if (what == u"retry") {
        printpipe::RecordSpool journal(work.path(printpipe::kSpoolFile), now);
        entry.refusals = 0;
        entry.refusal.clear();
        journal.add(entry);
        if (!journal.saveError().isEmpty()) throw std::runtime_error(journal.saveError().toStdString());
    }
    setAside.drop(static_cast<std::size_t>(n - 1));
    if (!setAside.saveError().isEmpty()) throw std::runtime_error(setAside.saveError().toStdString());
    print(QStringLiteral("%1: %2").arg(what == u"retry" ? QStringLiteral("back in the journal")
                                                        : QStringLiteral("dropped"),
                                       lineText(entry.line)));
    return 0;
}

} // namespace

int runPipelineCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    if (args.isEmpty()) throw UsageError(kPipelineUsage);
    const QString action = args.takeFirst();
    const QString printerOption = takeOption(args, QStringLiteral("--printer"));
    requireWorkFolder(inv);
    SeededRandom random(inv.seedGiven ? inv.seed : freshSeed());
    // The status lines reach a log that stdout is redirected to as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    if (action == u"spool") return runSpoolCommand(args, inv);
    if (action == u"replay") {
        const QString file = args.isEmpty() ? QString() : args.takeFirst();
        expectNoMoreArguments(args);
        QCoreApplication app(argc, argv);
        const QString path = file.isEmpty() ? WorkFolder(inv.workdir).path(printpipe::kCaptureFile) : file;
        if (QFile capture(path); !capture.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                         .arg(printpipe::kCaptureOpenError, path, capture.errorString())
                                         .toStdString());
        PipelineRun run(inv);
        run.start(printerOption, random);
        // Esc on the terminal, Ctrl+C and SIGTERM end the replay between two bytes, so the
        // line in hand is finished and its work stored or spooled first.
        OsSignals stopSignals([] {});
        TerminalKeys keys;
        int sinceLook = 0;
        bool stopped = false;
        const auto stopRequested = [&] {
            // A spool that cannot be written (a full disk) ends the replay too: the rest of
            // the capture stays in its file for a later replay instead of piling up in memory.
            if (OsSignals::received() || !run.pipeline->spool().saveError().isEmpty()) return stopped = true;
            if (++sinceLook < kKeyLookBytes) return false;
            sinceLook = 0;
            return stopped = keys.escapePressed();
        };
        const bool opened =
            printpipe::rep_prt(path, [&run](const QByteArray& line) { run.pipeline->supprt(line); },
                               run.dialogs, {&print, stopRequested});
        if (!opened) print(path);
        if (stopped) print(QStringLiteral("replay stopped"));
        run.pipeline->retrySpool();
        run.reportSpool();
        const bool writeFailed = run.reportWriteFailures();
        return opened && run.pipeline->spool().isEmpty() && !writeFailed ? 0 : 1;
    }
    if (action == u"listen") {
        const QString port = takeOption(args, QStringLiteral("--port"));
        if (port.isEmpty()) throw UsageError("pipeline listen needs --port PORT");
        expectNoMoreArguments(args);
        QCoreApplication app(argc, argv);
        PipelineRun run(inv);
        QSerialPort panel;
        SerialLink link = printerLink(run.run.settings, run.run.state);
        link.port = port;
        if (const QString error = openSerialLink(panel, link); !error.isEmpty())
            throw std::runtime_error(QStringLiteral("the panel's port: %1").arg(error).toStdString());
        run.start(printerOption, random);
        printpipe::PipelineService service(panel, *run.pipeline, run.dialogs, run.clock);
        service.start();
        // SIGTERM or Ctrl+C: the line that has begun to arrive is finished first; what waits
        // stays in the journal for the next run.
        QObject::connect(&service, &printpipe::PipelineService::stopped, [](bool lineCut) {
            if (lineCut) print(QStringLiteral("stopping without the end of the last line"));
            QCoreApplication::quit();
        });
        OsSignals stopSignals([&service] {
            if (service.isStopping()) return;
            print(QStringLiteral("stopping"));
            service.stop();
        });
        print(QStringLiteral("listening on %1").arg(port));
        run.stateFile.setListening(true, port);
        const int code = QCoreApplication::exec();
        run.stateFile.setListening(false);
        run.reportSpool();
        return run.reportWriteFailures() ? 1 : code;
    }
    throw UsageError(kPipelineUsage);
}

} // namespace tovrel
