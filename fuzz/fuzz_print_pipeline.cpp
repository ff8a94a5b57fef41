// The printer-line dispatcher as a replay or the live reception drives it: the input cut into
// lines as the panel's capture is, every line handed to the pipeline of a demonstration
// working folder (the simulator's plant on its SQLite files) made once at start.
#include "fuzz_support.h"

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/status_text.h"
#include "printpipe/capture_lines.h"
#include "printpipe/print_pipeline.h"
#include "shell/config_sup.h"
#include "shell/run_opening.h"
#include "shell/run_state.h"
#include "shell/settings.h"
#include "sim/demo_folder.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace tovrel;

namespace {

class NoPrinter final : public PlantPrinter {
public:
    bool write(const QByteArray&) override { return true; }
    QString error() const override { return {}; }
};

struct Plant {
    Plant() : work(folder.path()) {
        sim::DemoOptions options;
        options.workdir = folder.path();
        options.days = 1;
        sim::makeDemoFolder(options);
        SettingsResult loaded = loadSettings(folder.path(), QProcessEnvironment::systemEnvironment());
        if (!loaded.settings) {
            std::fprintf(stderr, "demo settings: %s\n", qPrintable(loaded.error));
            std::abort();
        }
        state.setStartDay(clock.today());
        Com_Ini(state, work, dialogs);
        openConnections(*loaded.settings, work, state, connections, dialogs);
        if (state.connck != 0) std::abort();
        pipeline = std::make_unique<printpipe::PrintPipeline>(printpipe::PipelineContext{
            state, connections.connection(state.nhnd), work, printer, random, clock, dialogs, &status});
    }

    QTemporaryDir folder;
    WorkFolder work;
    RunState state;
    SystemClock clock;
    SeededRandom random{1};
    fuzz::SilentDialogs dialogs;
    PlainStatusText status;
    NoPrinter printer;
    db::Connections connections;
    std::unique_ptr<printpipe::PrintPipeline> pipeline;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    static Plant* plant = new Plant; // lives for the whole run, like the pipeline of a station
    printpipe::CaptureLines lines;
    for (std::size_t i = 0; i < size; ++i) {
        const auto step = lines.take(static_cast<char>(data[i]));
        if (step.line) plant->pipeline->supprt(*step.line);
    }
    return 0;
}
