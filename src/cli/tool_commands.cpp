#include "cli/commands.h"
#include "cli/console_dialogs.h"

#include "basedata/mix_files.h"
#include "platform/db/connections.h"
#include "platform/db/statement.h"
#include "platform/paths/work_folder.h"
#include "platform/report/shipped_layouts.h"
#include "printpipe/capture_replay.h"
#include "shell/plant_folders.h"
#include "shell/plant_init.h"
#include "shell/run_opening.h"
#include "shell/schema.h"
#include "shell/settings.h"
#include "sim/demo_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

namespace tovrel {
namespace {

void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

} // namespace

int runDemoCommand(int argc, char* argv[], const Invocation& inv) {
    QCoreApplication app(argc, argv);
    QStringList args = inv.args;
    sim::DemoOptions options;
    options.workdir = inv.workdir;
    options.today = inv.today; // invalid: the current date
    if (inv.seedGiven) options.seed = inv.seed;
    if (const QString days = takeOption(args, QStringLiteral("--days")); !days.isEmpty()) {
        bool ok = false;
        options.days = days.toInt(&ok);
        if (!ok || options.days < 1 || options.days > sim::kMostDemoDays)
            throw UsageError(
                QStringLiteral("--days needs a whole number from 1 to %1 (ten years of production)")
                    .arg(sim::kMostDemoDays)
                    .toStdString());
    }
    if (const QString seed = takeOption(args, QStringLiteral("--seed")); !seed.isEmpty()) {
        bool ok = false;
        options.seed = seed.toULongLong(&ok);
        if (!ok) throw UsageError("--seed needs a whole number");
    }
    // The silo's written-data copy filled as years of saves leave it (typed strengths for the
    // charts and the written-data query); without it the copy starts empty, as at a new plant.
    options.writtenCopy = takeFlag(args, QStringLiteral("--written"));
    expectNoMoreArguments(args);
    sim::makeDemoFolder(options);
    print(QStringLiteral("demo working folder %1: %2 days up to %3")
              .arg(inv.workdir)
              .arg(options.days)
              .arg(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))));
    return 0;
}

// Creates the schema on the configured QC and silo connections. On the embedded back end
// the SQLite files are created where the settings name them. With --plant the QC database
// then gets the basic-data rows a new plant needs (those that are missing).
int runDbCommand(int argc, char* argv[], const Invocation& inv) {
    QCoreApplication app(argc, argv);
    QStringList args = inv.args;
    if (args.isEmpty() || args.takeFirst() != u"init") throw UsageError("usage: tovrel db init [--plant]");
    const bool plant = takeFlag(args, QStringLiteral("--plant"));
    expectNoMoreArguments(args);
    // A new plant's working folder is made here, before its databases.
    if (!QDir().mkpath(inv.workdir))
        throw std::runtime_error(
            QStringLiteral("the working folder %1 cannot be created").arg(inv.workdir).toStdString());

    ConsoleDialogs dialogs;
    OpenRun run(inv.workdir, inv.settings, startDay(inv));
    run.requireConnections(dialogs, NewDatabaseFiles::Made);
    const RunState& state = run.state;
    const db::Connections& connections = run.connections;

    const struct {
        int handle;
        SchemaPart part;
        const char* name;
    } targets[] = {{state.nhnd, SchemaPart::Qc, "QC"}, {state.nhnd2, SchemaPart::Silo, "silo"}};
    for (const auto& target : targets) {
        const db::Connection connection = connections.connection(target.handle);
        for (const QString& statement : schemaStatements(connection.dialect, target.part, state.panbpdb))
            db::execute(connection, statement);
        print(QStringLiteral("schema ready on the %1 connection").arg(QString::fromLatin1(target.name)));
    }
    if (plant) {
        const QStringList added = initialisePlant(connections.connection(state.nhnd), state);
        print(added.isEmpty()
                  ? QStringLiteral("plant %1/%2 has its basic-data rows")
                        .arg(state.V_법인코드, state.V_공장코드)
                  : QStringLiteral("plant %1/%2: rows added to %3")
                        .arg(state.V_법인코드, state.V_공장코드, added.join(QStringLiteral(", "))));
        // The report layouts the plant lacks; the ones it has, edited or not, stay.
        const QStringList layouts = report::installShippedLayouts(run.work);
        print(layouts.isEmpty() ? QStringLiteral("report layouts: all present in super1/print")
                                : QStringLiteral("report layouts installed: %1").arg(layouts.size()));
    }
    return 0;
}

int runConfigCommand(int argc, char* argv[], const Invocation& inv) {
    QCoreApplication app(argc, argv);
    QStringList args = inv.args;
    if (args.isEmpty() || args.takeFirst() != u"show") throw UsageError("usage: tovrel config show");
    expectNoMoreArguments(args);
    requireWorkFolder(inv);

    ConsoleDialogs dialogs;
    OpenRun run(inv.workdir, inv.settings, startDay(inv));
    run.readConfigSup(dialogs);
    const RunState& state = run.state;
    const WorkFolder& work = run.work;
    // The station starts without the file (on built-in values); the command says it is missing.
    if (work.find(QStringLiteral("config.sup")).isEmpty())
        throw std::runtime_error("no config.sup in the working folder or along its search path");
    const ConfigSupFields& c = state.config;
    const QList<std::pair<const char*, QString>> fields = {
        {"config_hok", c.config_hok},
        {"config_com", QString::number(c.config_com)},
        {"lpt", QString::number(c.lpt)},
        {"drv", c.drv},
        {"bpan", c.bpan},
        {"com1_port", c.com1_port},
        {"com1_speed", c.com1_speed},
        {"com1_chk", c.com1_chk},
        {"com1_data", c.com1_data},
        {"com1_stop", c.com1_stop},
        {"com2_port", c.com2_port},
        {"com2_speed", c.com2_speed},
        {"com2_chk", c.com2_chk},
        {"com2_data", c.com2_data},
        {"com2_stop", c.com2_stop},
        {"ram_d", c.ram_d},
        {"company", QString::number(c.company)},
        {"ch_lisa", c.ch_lisa},
        {"as_re", c.as_re},
        {"t_majin", QString::number(c.t_majin)},
        {"sha_d", state.sha_d},
        {"def_dir", state.def_dir},
    };
    for (const auto& [name, value] : fields)
        print(QString::fromLatin1(name) + QStringLiteral("=") + value);

    // The folders a run of this working folder uses, as local paths, so a plant can check
    // that the pipeline, the totals and the station all look at the same place.
    const DriveMap drives = run.settings.driveMap();
    const QString superPrint = drives.local(superPrintDataFolder(state));
    QStringList search;
    for (const QString& folder : WorkFolder::searchFolders())
        search << QDir(work.root()).filePath(folder);
    for (const char letter : {'c', 'd'})
        print(QStringLiteral("drive_%1=%2")
                  .arg(QChar::fromLatin1(letter),
                       drives.local(QStringLiteral("%1:").arg(QChar::fromLatin1(letter)))));
    const QList<std::pair<const char*, QString>> folders = {
        {"work_folder", work.root()},
        {"search_path", search.join(u';')},
        {"super_print_folder", superPrint},
        {"day_capture_files", QDir(superPrint).filePath(QStringLiteral("da<yymmdd>.dat"))},
        {"mix_files_folder", drives.local(basedata::MixFiles::kWindowsFolder)},
        {"listing_folder", work.path(QStringLiteral("pdata1"))},
        {"replay_capture", work.path(printpipe::kCaptureFile)},
    };
    for (const auto& [name, value] : folders)
        print(QString::fromLatin1(name) + QStringLiteral("=") + value);
    return 0;
}

} // namespace tovrel
