/*
 * Runs the panel-status collectors, the import and the customer report from the command line.
 * HeadlessReports holds what they share: dialogs, run and open local tables. collect() runs one
 * collector or the import and prints the resulting table with its row count. customer() first
 * fills a working table, checks the asked customer and mix against the lists made from it, then
 * writes the matching rows to a PDF. In both, the unit must be in the run state before the
 * collector or import starts.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"

#include "panel/collectors.h"
#include "panel/customer_report.h"
#include "panel/panel_import.h"
#include "platform/core/clock.h"
#include "platform/paths/work_folder.h"
#include "platform/report/report_engine.h"
#include "platform/text/date_text.h"
#include "shell/run_opening.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kUsage =
    "usage: tovrel panel collect day|period|actual|import --date yyyy.mm.dd [--to yyyy.mm.dd] [--unit N] "
    "[--kind A|B]\n"
    "       tovrel panel customer --date yyyy.mm.dd --customer CODE --mix M [--both] [--unit N] [--kind A|B] "
    "--pdf OUT.pdf";

void print(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

// An absent optional date comes back as a null QDate, which callers test with isValid(); text that
// is no date is an error even when the option is optional.
QDate dateOption(QStringList& args, const QString& name, bool required) {
    const QString text = takeOption(args, name);
    if (text.isEmpty()) {
        if (required) throw UsageError(QStringLiteral("%1 yyyy.mm.dd is needed").arg(name).toStdString());
        return {};
    }
    const QDate date = parseDateText(text);
    if (!date.isValid())
        throw UsageError(
            QStringLiteral("%1 needs a day as yyyy.mm.dd, not \"%2\"").arg(name, text).toStdString());
    return date;
}

int unitOption(QStringList& args) {
    const QString unit = takeOption(args, QStringLiteral("--unit"));
    if (unit.isEmpty()) return 1;
    if (unit != u"1" && unit != u"2") throw UsageError("--unit is 1 or 2");
    return unit.toInt();
}

QString kindOption(QStringList& args) {
    const QString kind = takeOption(args, QStringLiteral("--kind"));
    if (kind.isEmpty()) return QStringLiteral("A");
    if (kind != u"A" && kind != u"B") throw UsageError("--kind is A or B");
    return kind;
}

// The panel-status routines without the screen: the working folder's settings, the run's
// values and connections, its local tables.
class HeadlessReports {
public:
    // The kind starts as A; customer() replaces it with the one asked for, while collect() leaves
    // it.
    explicit HeadlessReports(const Invocation& inv) : m_run(inv.workdir, inv.settings, startDay(inv)) {
        m_run.state.구분 = QStringLiteral("A");
    }
    ~HeadlessReports() { m_tables.closeAll(); }
    HeadlessReports(const HeadlessReports&) = delete;
    HeadlessReports& operator=(const HeadlessReports&) = delete;

    RunState& state() { return m_run.state; }
    Dialogs& dialogs() { return m_dialogs; }
    const WorkFolder& work() const { return m_run.work; }
    localtable::LocalTables& tables() { return m_tables; }
    db::Connections& connections() { return m_run.connections; }

    // The reconnect callback captures this, so the CollectorRun must not outlive the
    // HeadlessReports. It drops the result of connect(), so a failure is not reported through the
    // callback.
    panel::CollectorRun collectorRun() {
        return {m_run.state, m_run.connections, [this] { (void)m_run.connect(m_dialogs); },
                m_dialogs,   m_run.work,        m_tables};
    }

    // The import; kind B reads the QC database, so it connects first.
    std::optional<panel::ImportResult> import(const QString& kind, const QDate& day) {
        // An empty result can mean a failed connection or a failed import; the callers treat both
        // as stopped.
        if (kind != u"A" && !m_run.connect(m_dialogs)) return std::nullopt;
        return panel::파일유무검사5(m_run.state, kind, day, m_run.connections,
                                    panel::panelServers(m_run.settings), m_run.work, m_dialogs);
    }

private:
    // The order matters: members are destroyed from last to first, so the dialogs outlive the run
    // and the tables.
    ConsoleDialogs m_dialogs;
    OpenRun m_run;
    localtable::LocalTables m_tables;
};

[[noreturn]] void stopped() {
    throw std::runtime_error("nothing written (see the message above)");
}

// The options are read before the action word is checked, so an unknown word is rejected only in
// the last branch, still before any collector has run. --to matters only to period and --kind only
// to import; the other actions accept them without using them.
int collect(HeadlessReports& panel, QStringList args) {
    if (args.isEmpty()) throw UsageError(kUsage);
    const QString what = args.takeFirst();
    const QDate date = dateOption(args, QStringLiteral("--date"), true);
    const QDate to = dateOption(args, QStringLiteral("--to"), false);
    panel.state().v_bp = unitOption(args);
    const QString kind = kindOption(args);
    expectNoMoreArguments(args);

    panel::CollectorRun run = panel.collectorRun();
    std::optional<panel::Collected> collected;
    if (what == u"day") {
        collected = panel::파일유무검사(run, date);
    } else if (what == u"period") {
        // Without --to the period is the single day of --date.
        collected = panel::파일유무검사2(run, date, to.isValid() ? to : date);
    } else if (what == u"actual") {
        collected = panel::파일유무검사3(run, date);
    } else if (what == u"import") {
        const auto imported = panel.import(kind, date);
        // The import's result is brought into the collectors' form, so that the check and the
        // printed line below serve all four actions.
        if (imported) collected = panel::Collected{imported->table, imported->rows};
    } else {
        throw UsageError(kUsage);
    }
    if (!collected) stopped();
    print(QStringLiteral("%1 %2").arg(QDir::toNativeSeparators(collected->table)).arg(collected->rows));
    return 0;
}

int customer(HeadlessReports& panel, QStringList args) {
    const QDate date = dateOption(args, QStringLiteral("--date"), true);
    const QString code = takeOption(args, QStringLiteral("--customer"));
    const QString mix = takeOption(args, QStringLiteral("--mix"));
    const QString pdf = takeOption(args, QStringLiteral("--pdf"));
    const bool both = takeFlag(args, QStringLiteral("--both"));
    panel.state().v_bp = unitOption(args);
    const QString kind = kindOption(args);
    expectNoMoreArguments(args);
    if (mix.isEmpty() || pdf.isEmpty()) throw UsageError(kUsage);

    // The collector takes no kind argument and can learn it only from the run state; the import is
    // also given it directly.
    panel.state().구분 = kind;
    std::optional<QString> table;
    if (both) {
        if (const auto imported = panel.import(kind, date)) {
            // The import returns the path of its table, so it is opened here under the alias that
            // the lookup below uses.
            panel::openWorkingTable(panel.tables(), imported->table, panel::kCustomerAlias);
            table = imported->table;
        }
    } else {
        panel::CollectorRun run = panel.collectorRun();
        // The collector received the local tables through the run and must leave its result open
        // under the same alias. From here on, table only tells whether there is a result.
        if (const auto collected = panel::파일유무검사3(run, date)) table = collected->table;
    }
    if (!table) stopped();

    const localtable::Table& rows = panel.tables().at(panel::kCustomerAlias);
    const QStringList customers = panel::writeCustomerList(panel.work(), rows);
    // The customer code must match an entry exactly. The error lists the customers of that day, so
    // the user can pick a valid one.
    if (!customers.contains(code))
        throw std::runtime_error(QStringLiteral("no customer \"%1\" on %2 (customers: %3)")
                                     .arg(code, dateText(date), customers.join(QStringLiteral(", ")))
                                     .toStdString());
    const QStringList mixes = panel::writeMixList(panel.work(), rows, code);
    // The mix is compared without its outer blanks, so " 5 " is found as "5".
    if (!mixes.contains(mix.trimmed()))
        throw std::runtime_error(QStringLiteral("customer \"%1\" has no mix \"%2\" (mixes: %3)")
                                     .arg(code, mix, mixes.join(QStringLiteral(", ")))
                                     .toStdString());
    localtable::TableData selected =
        panel::selectCustomerRows(rows, code, mix, panel::mixMatch(kind, both), kind);
    // Counted now because the rows are moved into the report below, after which selected can no
    // longer be relied on.
    const int count = selected.rowCount();

    SystemClock clock;
    report::ReportEngine engine(panel.work(), panel.dialogs(), clock);
    // With --both the unit is the text "1+2" instead of the number in v_bp. Both date values are
    // the same day, since this command takes no period.
    const report::ReportValues values{
        {"company", panel.state().회사명},
        {"unit", both ? QVariant(QStringLiteral("1+2")) : QVariant(panel.state().v_bp)},
        {"date_from", date},
        {"date_to", date},
        {"customer", code},
        {"mix", mix}};
    if (!engine.writePdf(panel::customerLayout(kind), report::ReportRows::fromData(std::move(selected)),
                         values, QDir::current().absoluteFilePath(pdf)))
        throw std::runtime_error("the report could not be written (see the message above)");
    print(QStringLiteral("%1 %2")
              .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(pdf)))
              .arg(count));
    return 0;
}

} // namespace

// The panel-status screen's collectors, import and per-customer report without the screen.
int runPanelReportCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    if (args.isEmpty()) throw UsageError(kUsage);
    const QString action = args.takeFirst();
    if (action != u"collect" && action != u"customer") throw UsageError(kUsage);
    // The reports lay out their pages with the screen's fonts; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    requireWorkFolder(inv);
    // Created after app and so destroyed before it: the tables and connections are closed while
    // the application still exists.
    HeadlessReports panel(inv);
    return action == u"collect" ? collect(panel, args) : customer(panel, args);
}

} // namespace tovrel
