/*
 * Prints the change log as aligned columns or as CSV. The options become a ChangeLogFilter, the
 * matching entries are turned into rows of text, and the rows are printed once the connections are
 * closed.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "cli/text_table.h"
#include "platform/text/date_text.h"
#include "shell/change_log.h"
#include "shell/run_opening.h"

#include <QCoreApplication>

namespace tovrel {
namespace {

// A missing option gives a null date, which goes into the filter as it is; text that is present
// but no date is an error.
QDate optionalDate(QStringList& args, const QString& name) {
    const QString text = takeOption(args, name);
    if (text.isEmpty()) return {};
    const QDate date = parseDateText(text);
    if (!date.isValid())
        throw UsageError(
            QStringLiteral("%1 needs a date yyyy.mm.dd, not \"%2\"").arg(name, text).toStdString());
    return date;
}

} // namespace

// The change log of the QC database, read only: every entry of the filter, oldest first.
int runLogCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    ChangeLogFilter filter;
    filter.from = optionalDate(args, QStringLiteral("--from"));
    filter.to = optionalDate(args, QStringLiteral("--to"));
    filter.table = takeOption(args, QStringLiteral("--table"));
    filter.key = takeOption(args, QStringLiteral("--key"));
    const QString format = takeOption(args, QStringLiteral("--format"));
    if (!format.isEmpty() && format != u"csv") throw UsageError("--format takes csv");
    expectNoMoreArguments(args);
    requireWorkFolder(inv);

    QCoreApplication app(argc, argv);
    ConsoleDialogs dialogs;
    OpenRun run(inv.workdir, inv.settings, startDay(inv));
    run.requireConnections(dialogs);
    // The captions are the first row, so a filter that matches nothing still prints a heading.
    std::vector<QStringList> lines{changeLogCaptions()};
    for (const ChangeLogEntry& entry : readChangeLog(run.connections.connection(run.state.nhnd), filter))
        lines.push_back(changeLogRow(entry));
    // The rows are plain strings by now and need no connection.
    run.connections.dropAll();
    for (const QString& line : format == u"csv" ? csvLines(lines) : alignedLines(lines))
        printLine(line);
    return 0;
}

} // namespace tovrel
