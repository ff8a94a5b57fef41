/*
 * Runs a report layout over a local table without opening a window of its own. The options are
 * turned into layout values, a page range and output paths, and the command line is checked in
 * full before the table is opened. The report engine then counts the pages, and the same rows and
 * values go on to the PDF and PNG writers. Problems found here are thrown, while an engine step
 * that fails ends the command with exit code 1.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"

#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/report/report_engine.h"
#include "shell/run_state.h"
#include "shell/settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <cstdio>

namespace tovrel {
namespace {

// Pages "a-b" (both from 1), or one page "a".
std::pair<int, int> readPages(const QString& text) {
    // Anchored at both ends, so "2-" and "2-5x" are refused. "2-5" gives {2, 5} and "4" gives {4,
    // 4}.
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d+)(?:-(\d+))?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) throw UsageError("--pages needs a page range such as 2-5");
    // toInt gives 0 for a number too large for an int, so an overflow in either place is caught by
    // the range check below.
    const int first = m.captured(1).toInt();
    const int last = m.capturedLength(2) > 0 ? m.captured(2).toInt() : first;
    if (first < 1 || last < first)
        throw UsageError("--pages needs a range of pages from 1, first before last");
    return {first, last};
}

// A table named relative to the working folder, else to the current folder.
QString tablePath(const QString& workdir, const QString& name) {
    if (QFileInfo(name).isAbsolute()) return name;
    const QString inWork = QDir(workdir).filePath(name);
    // The working folder wins when the file is in both places, and also when it is in neither. The
    // current folder counts only for a file found there alone.
    return QFileInfo::exists(inWork) || !QFileInfo::exists(name) ? inWork
                                                                 : QDir::current().absoluteFilePath(name);
}

} // namespace

// Runs a layout of the working folder on a local table: prints the page count and writes
// the PDF or the PNG pages asked for.
int runReportCommand(int argc, char* argv[], const Invocation& inv) {
    // Qt chooses its platform plugin while QApplication is built, so the variable has to be set
    // before that. A platform or display already named in the environment is left as it is.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) &&
        !environment.contains(QStringLiteral("DISPLAY")) &&
        !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = inv.args;
    // The layout has to come first; an option in its place is not taken for a layout name.
    if (args.isEmpty() || args.front().startsWith(u"--"))
        throw UsageError(
            "usage: tovrel report LAYOUT --table FILE [--pdf OUT.pdf] [--png DIR] [--pages a-b]");
    const QString layout = args.takeFirst();
    const QString table = takeOption(args, QStringLiteral("--table"));
    const QString pdf = takeOption(args, QStringLiteral("--pdf"));
    const QString png = takeOption(args, QStringLiteral("--png"));
    const QString pages = takeOption(args, QStringLiteral("--pages"));
    report::ReportValues values;
    // --value may be repeated: each round takes one from the arguments until none is left.
    for (QString value = takeOption(args, QStringLiteral("--value")); !value.isEmpty();
         value = takeOption(args, QStringLiteral("--value"))) {
        // Splits at the first '=', so "note=a=b" sets note to "a=b" and "note=" sets it to an
        // empty text. No '=' (-1) and an empty name (0) are both refused.
        const qsizetype eq = value.indexOf(u'=');
        if (eq <= 0) throw UsageError("--value needs NAME=VALUE");
        values.insert(value.left(eq), value.mid(eq + 1));
    }
    expectNoMoreArguments(args);
    if (table.isEmpty()) throw UsageError("report needs --table FILE");
    // {0, 0} means that no range was given; readPages cannot return it, since its pages start at
    // 1.
    const auto [first, last] = pages.isEmpty() ? std::pair{0, 0} : readPages(pages);
    requireWorkFolder(inv);

    // The company name of the plant's settings heads the shipped layouts.
    if (!values.contains(QStringLiteral("company"))) {
        // A company given with --value wins. This state is filled only to read the name from it.
        RunState state;
        putSettings(inv.settings, state);
        values.insert(QStringLiteral("company"), state.회사명);
    }

    std::unique_ptr<localtable::Table> rows;
    try {
        rows = std::make_unique<localtable::Table>(tablePath(inv.workdir, table));
    } catch (const localtable::TableError& e) {
        throw std::runtime_error(
            QStringLiteral("the table %1 cannot be opened: %2").arg(table, e.message()).toStdString());
    }
    ConsoleDialogs dialogs;
    SystemClock clock;
    report::ReportEngine engine(WorkFolder(inv.workdir), dialogs, clock);
    if (!QFileInfo::exists(engine.layoutPath(layout)))
        throw std::runtime_error(QStringLiteral("no layout %1 (looked for %2)")
                                     .arg(layout, engine.layoutPath(layout))
                                     .toStdString());
    const report::ReportRows reportRows = report::ReportRows::fromTable(*rows);
    const std::optional<int> count = engine.pageCount(layout, reportRows, values);
    if (!count) return 1;
    std::fprintf(stdout, "%d\n", *count);
    // Relative output paths are taken from the current folder, not the working folder. If the PDF
    // fails, the PNG pages are not tried.
    if (!pdf.isEmpty() &&
        !engine.writePdf(layout, reportRows, values, QDir::current().absoluteFilePath(pdf), first, last))
        return 1;
    if (!png.isEmpty() &&
        !engine.writePng(layout, reportRows, values, QDir::current().absoluteFilePath(png), 96, first, last))
        return 1;
    return 0;
}

} // namespace tovrel
