// The start-up of the QC station on the demo folder, up to the QC screen painted for the
// first time (offscreen), then the exit clean-up. One start per process:
//   bench_startup --workdir DIR
// Prints the time from main() to the first paint, and from the process's start to the first
// paint: with --launch the program starts itself again and the new process measures from
// the moment before it was spawned (the kernel's own start time counts in 10 ms ticks, too
// coarse for a start of a few tens of milliseconds). Baseline: an empty main window painted,
// in the same process kind (--baseline).
#include "cli/station_application.h"
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/quiet_dialogs.h"
#include "qc/qc_screen.h"
#include "station/main_window.h"
#include "station/qc_station.h"

#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

constexpr const char* kLaunchedAt = "TOVREL_BENCH_LAUNCHED_NS";

double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// With --launch: this program spawned again without it, the moment of the spawn in its
// environment; the child's exit status.
int launchAgain(int argc, char* argv[]) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--launch") != 0) args.push_back(argv[i]);
    args.push_back(nullptr);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::string stamp =
        std::to_string(static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec);
    ::setenv(kLaunchedAt, stamp.c_str(), 1);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0) return 1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
    return WEXITSTATUS(status);
}

// Milliseconds since this process was spawned by --launch, or else since the kernel
// started it (in its ticks).
double sinceProcessStart() {
    if (const char* launched = std::getenv(kLaunchedAt))
        return monotonicMs() - static_cast<double>(std::atoll(launched)) / 1e6;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Quits the event loop at the first paint of the widget it watches.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QCoreApplication::quit();
        }
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
};

} // namespace

int main(int argc, char* argv[]) {
    const auto mainEntered = std::chrono::steady_clock::now();
    bool baseline = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--launch") == 0) return launchAgain(argc, argv);
        baseline = baseline || std::strcmp(argv[i], "--baseline") == 0;
    }
    // The empty window shows no text: it reads no font list.
    StationApplication app(argc, argv,
                           baseline ? StationApplication::Text::None : StationApplication::Text::Shown);
    const QStringList args = app.arguments();
    try {
        QuietDialogs dialogs;
        FixedClock clock(QDateTime(kDataSetToday, QTime(8, 0)));
        SeededRandom random(1);
        QTemporaryDir lockFolder;
        FirstPaint firstPaint;
        std::unique_ptr<QMainWindow> empty;
        std::unique_ptr<QcStation> station;
        if (baseline) {
            empty = std::make_unique<QMainWindow>();
            empty->installEventFilter(&firstPaint);
            empty->resize(1024, 768);
            empty->show();
        } else {
            station = std::make_unique<QcStation>(
                StationServices{option(args, QStringLiteral("--workdir")), dialogs, clock, random, nullptr,
                                nullptr, lockFolder.path(), [](int code) { std::_Exit(code); }});
            // The screen is made inside start(); its first paint comes from the event loop.
            if (station->start() != QcStation::Started::Running)
                throw failure(QStringLiteral("the station did not start"), dialogs.messages().join(u'\n'));
            station->screen()->installEventFilter(&firstPaint);
        }
        if (!firstPaint.painted) app.exec();
        if (!firstPaint.painted) throw failure(QStringLiteral("the window was never painted"));
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainEntered).count();
        const double fromExec = sinceProcessStart();
        if (!dialogs.messages().isEmpty())
            throw failure(QStringLiteral("the start-up showed"), dialogs.messages().join(u'\n'));
        const QString variant =
            baseline ? QStringLiteral("baseline:empty_window") : QStringLiteral("product");
        sample(QStringLiteral("startup"), variant + QStringLiteral(":main_to_paint"), ms,
               QStringLiteral("ms"));
        sample(QStringLiteral("startup"), variant + QStringLiteral(":exec_to_paint"), fromExec,
               QStringLiteral("ms"));
        if (station) station->cleanUp();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
