/*
 * Runs the panel-status pages, the counts and the error-rate PDF from the command line.
 * parseRequest turns the arguments into a PanelRequest and rejects bad ones before anything is
 * opened. The command then builds a HeadlessPanel, sets its unit, loads the day into the session
 * and prints from it, while the errors action leaves the work to writeErrorRatePdf. A load that
 * fails ends in an exception carrying the status text.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "cli/error_rate_pdf.h"
#include "cli/headless_panel.h"
#include "cli/headless_qc.h"
#include "cli/text_table.h"

#include "panel/panel_grid_models.h"
#include "panel/panel_print_actions.h"
#include "panel/panel_session.h"
#include "platform/core/clock.h"
#include "platform/core/status_text.h"
#include "platform/report/report_engine.h"
#include "platform/text/number_field.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <cstdio>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kPanelUsage =
    "usage: tovrel panel page 1|2 --date yyyy.mm.dd [--unit N] [--kind A|B] [--format text|csv]\n"
    "       tovrel panel counts --date yyyy.mm.dd [--unit N]\n"
    "       tovrel panel errors --date yyyy.mm.dd [--unit N] --pdf OUT.pdf";

struct PanelRequest {
    QString action;
    int page = 1;
    QDate date;
    int unit = 1;
    QString kind = QStringLiteral("A");
    bool csv = false;
    QString pdf;
};

// Works on its own copy of the arguments and takes out what it knows. Options that belong to
// another action are left in place, so "panel counts --kind B" still holds --kind when
// expectNoMoreArguments looks.
PanelRequest parseRequest(QStringList args) {
    if (args.isEmpty()) throw UsageError(kPanelUsage);
    PanelRequest request;
    request.action = args.takeFirst();
    if (request.action == u"page") {
        // A missing page number becomes an empty string and meets the same error as a wrong one.
        const QString page = args.isEmpty() ? QString() : args.takeFirst();
        if (page != u"1" && page != u"2") throw UsageError("panel page takes 1 or 2");
        request.page = page.toInt();
    } else if (request.action != u"counts" && request.action != u"errors") {
        throw UsageError(kPanelUsage);
    }
    request.date = takeDateOption(args, QStringLiteral("panel ") + request.action);
    request.unit = takeUnitOption(args);
    if (request.action == u"page") {
        // Without --kind the request keeps A, and without --format it stays plain text.
        if (const QString kind = takeOption(args, QStringLiteral("--kind")); !kind.isEmpty()) {
            if (kind != u"A" && kind != u"B") throw UsageError("--kind is A or B");
            request.kind = kind;
        }
        if (const QString format = takeOption(args, QStringLiteral("--format")); !format.isEmpty()) {
            if (format != u"text" && format != u"csv") throw UsageError("--format takes text or csv");
            request.csv = format == u"csv";
        }
    }
    if (request.action == u"errors") {
        request.pdf = takeOption(args, QStringLiteral("--pdf"));
        if (request.pdf.isEmpty()) throw UsageError("panel errors needs --pdf OUT.pdf");
    }
    expectNoMoreArguments(args);
    return request;
}

// A failed load: the status line's words, or the connection's (already shown).
[[noreturn]] void loadFailed(const StatusText& status) {
    const QString text = status.text();
    throw std::runtime_error(text.isEmpty() ? "no connection to the QC database" : text.toStdString());
}

} // namespace

// The panel-status pages, counts and error-rate report without the screen.
int runPanelCommand(int argc, char* argv[], const Invocation& inv) {
    const PanelRequest request = parseRequest(inv.args);
    requireWorkFolder(inv);
    // The report needs fonts and a paint device, not a display.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt picks its platform when QApplication is constructed, so this has to come first. A
    // platform the user has set is kept, and either an X11 or a Wayland display is enough to leave
    // the choice to Qt.
    if (!env.contains("QT_QPA_PLATFORM") && env.value("DISPLAY").isEmpty() &&
        env.value("WAYLAND_DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the error chart of the report draws through the widget layer
    SystemClock clock;
    ConsoleDialogs dialogs;
    HeadlessPanel panel(inv.workdir, inv.settings, dialogs, clock);
    // The unit has to be in the run state before a load, because the disp_ calls take only the
    // date, the kind and the status.
    panel.state().v_bp = request.unit;
    panel::PanelSession& session = panel.session();
    PlainStatusText status;

    if (request.action == u"page") {
        const bool loaded = request.page == 1 ? session.disp_chul(request.date, request.kind, status)
                                              : session.disp_chul2(request.date, request.kind, status);
        if (!loaded) loadFailed(status);
        std::vector<QStringList> lines;
        // The two pages come from different loads and use different grid models, but both end as
        // rows of strings, so the printing below is shared.
        if (request.page == 1) {
            panel::Page1Model grid;
            grid.setPage(session.sharedPage1());
            lines = gridLines(grid);
        } else {
            panel::Page2Model grid;
            grid.setTable(session.page2());
            lines = gridLines(grid);
        }
        for (const QString& line : request.csv ? csvLines(lines) : alignedLines(lines))
            printLine(line);
        return 0;
    }
    if (request.action == u"counts") {
        // The counts come from the page 2 load with kind A, the same load that the head office's
        // day() adds up for its totals. The three getters read what this load left in the session,
        // so they must follow it.
        if (!session.disp_chul2(request.date, QStringLiteral("A"), status)) loadFailed(status);
        printLine(QStringLiteral("total_m3 ") + decimalText(session.totalM3(), 2));
        printLine(QStringLiteral("batches ") + QString::number(session.batchCount()));
        printLine(QStringLiteral("errors ") + QString::number(session.errorCount()));
        return 0;
    }
    // A relative name is taken from the directory the command was started in, not from the working
    // folder.
    const QString pdf = QDir::current().absoluteFilePath(request.pdf);
    // An empty string means the PDF was written; other text is the reason it was not, and becomes
    // the error of the command.
    if (const QString failure = writeErrorRatePdf(panel, request.date, dialogs, clock, pdf);
        !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    printLine(QDir::toNativeSeparators(pdf));
    return 0;
}

} // namespace tovrel
