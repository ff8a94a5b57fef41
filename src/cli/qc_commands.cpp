/*
 * Runs the QC queries and the spreadsheet export from the command line. The arguments become one
 * request, which picks the production or the written-data query of a headless session. The loaded
 * rows stay in that session, from where they are printed as an aligned table or as CSV, or
 * exported. The unit and the kind of query reach the session through its shared state, so both are
 * set before the query is called. Failures leave as exceptions: UsageError for a bad command line,
 * runtime_error for a failed query or an export without rows or file.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "cli/headless_qc.h"
#include "cli/text_table.h"

#include "platform/core/clock.h"
#include "platform/core/status_text.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_session.h"
#include "qc/truck_rows_csv.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kQcUsage = "usage: tovrel qc query --date yyyy.mm.dd [--unit N] [--format csv]\n"
                             "       tovrel qc written [--date yyyy.mm.dd] [--unit N] [--format csv]\n"
                             "       tovrel qc export --date yyyy.mm.dd [--written] [--unit N]";

// What the command line gave the qc command.
struct QcRequest {
    QString action;
    QDate date;
    int unit = 1;
    bool csv = false;
    // Set by export's --written alone. The action "written" is told by its name and leaves this
    // false.
    bool written = false;
};

// Each take call removes what it recognises from this copy of the arguments, so whatever is left
// at the end is an argument the action does not know.
QcRequest parseRequest(QStringList args, const QDate& today) {
    if (args.isEmpty()) throw UsageError(kQcUsage);
    QcRequest request;
    request.action = args.takeFirst();
    if (request.action != u"query" && request.action != u"written" && request.action != u"export")
        throw UsageError(kQcUsage);

    // Only "written" falls back to today. The other two pass an invalid QDate as their default, in
    // line with the usage text, where their --date is not optional.
    request.date = takeDateOption(args, QStringLiteral("qc ") + request.action,
                                  request.action == u"written" ? today : QDate());
    request.unit = takeUnitOption(args);
    // --format is not looked for with export, so `qc export --format csv` leaves it among the
    // arguments for the check below.
    if (request.action == u"export") {
        request.written = takeFlag(args, QStringLiteral("--written"));
    } else if (const QString format = takeOption(args, QStringLiteral("--format")); !format.isEmpty()) {
        if (format != u"csv") throw UsageError("--format takes csv");
        request.csv = true;
    }
    expectNoMoreArguments(args);
    return request;
}

// The rows as the grid shows them: its captions over its cell texts, columns aligned.
void printTable(std::vector<qc::TruckRow>& rows, const QStringList& spareCaptions) {
    qc::QcGridModel grid;
    grid.setSpareCaptions(spareCaptions);
    grid.showRows(rows);
    for (const QString& line : alignedLines(gridLines(grid)))
        printLine(line);
}

void printCsv(const std::vector<qc::TruckRow>& rows) {
    printLine(qc::csvHeader());
    for (const qc::TruckRow& row : rows)
        printLine(qc::csvLine(row));
}

// The last line of the status label: what went wrong, in the screen's words.
QString lastStatusLine(const StatusText& status) {
    // Takes what follows the last carriage return: "a\rb" gives "b", and a text without one comes
    // back whole.
    return status.text().section(u'\r', -1);
}

} // namespace

// The QC screen's routines without the screen: the production query, the written-data
// query and the spreadsheet export, on the connections the station would open.
int runQcCommand(int argc, char* argv[], const Invocation& inv) {
    QCoreApplication app(argc, argv);
    SystemClock clock;
    const QcRequest request = parseRequest(inv.args, clock.today());
    requireWorkFolder(inv);

    ConsoleDialogs dialogs;
    HeadlessQc qc(inv.workdir, inv.settings, dialogs, clock);
    qc::QcSession& session = qc.session();
    qc.state().v_bp = request.unit;

    PlainStatusText status;
    // True for query and for export without --written; false for written and for export --written.
    const bool production = request.action == u"query" || (request.action == u"export" && !request.written);
    // Kept in step with the query called next: 1 goes with 조회, 2 with 조회2.
    qc.state().clickbtnval = production ? 1 : 2;
    const bool loaded = production ? session.조회(request.date, status) : session.조회2(request.date, status);
    if (!loaded) throw std::runtime_error(lastStatusLine(status).toStdString());

    if (request.action == u"export") {
        // An empty day is an error for export only; the other actions print a result without rows
        // and return 0.
        if (session.rows().empty())
            throw std::runtime_error(
                QStringLiteral("nothing to export: no %1 on %2 for unit %3")
                    .arg(production ? QStringLiteral("production") : QStringLiteral("written rows"),
                         request.date.toString(QStringLiteral("yyyy.MM.dd")))
                    .arg(request.unit)
                    .toStdString());
        const QString written = session.인쇄();
        if (written.isEmpty()) throw std::runtime_error("no spreadsheet written (see the message above)");
        printLine(QDir::toNativeSeparators(written));
        return 0;
    }
    if (request.csv)
        printCsv(session.rows());
    else
        printTable(session.rows(), session.spareCaptions());
    return 0;
}

} // namespace tovrel
