/*
 * Turns a chart command line into a PNG or PDF file and prints the file's path. The arguments are
 * parsed into a request, the data is loaded through a headless panel for "errors" or a headless QC
 * session for "trucks" and "strength", and the resulting points become a chart that writeChart
 * saves. The unit reaches the loading code through the shared state and must be set before the
 * query runs. Problems leave as exceptions, UsageError for the arguments and runtime_error for the
 * rest.
 */
#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "cli/headless_panel.h"
#include "cli/headless_qc.h"

#include "panel/error_chart.h"
#include "panel/error_chart_view.h"
#include "platform/charts/chart_file.h"
#include "platform/core/clock.h"
#include "platform/core/status_text.h"
#include "platform/text/date_text.h"
#include "qc/qc_charts.h"
#include "qc/qc_session.h"

#include <QApplication>
#include <QChart>
#include <QDir>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kChartUsage =
    "usage: tovrel chart trucks --date yyyy.mm.dd [--unit N] (--png OUT.png | --pdf OUT.pdf)\n"
    "       tovrel chart strength [--unit N] [--mix CODE] (--png OUT.png | --pdf OUT.pdf)\n"
    "       tovrel chart errors --date yyyy.mm.dd [--unit N] (--png OUT.png | --pdf OUT.pdf)";

struct ChartRequest {
    QString kind;
    QDate date;
    int unit = 1;
    // Empty means every mix; the strength chart alone uses it.
    std::optional<int> mix;
    QString out;
};

// Works on its own copy of the arguments: options are taken out one after another, so whatever is
// left at the end is unknown and gets refused.
ChartRequest parseRequest(QStringList args, const QDate& today) {
    if (args.isEmpty()) throw UsageError(kChartUsage);
    ChartRequest request;
    request.kind = args.takeFirst();
    if (request.kind != u"trucks" && request.kind != u"strength" && request.kind != u"errors")
        throw UsageError(kChartUsage);

    // The strength chart falls back to today. The other two kinds get an invalid date as their
    // default, since the usage text demands --date for them.
    request.date = takeDateOption(args, QStringLiteral("chart ") + request.kind,
                                  request.kind == u"strength" ? today : QDate());
    request.unit = takeUnitOption(args);
    if (const QString mix = takeOption(args, QStringLiteral("--mix")); !mix.isEmpty()) {
        bool ok = false;
        // The flag is needed because toInt gives 0 for text such as "12a", which would otherwise
        // pass as a mix code.
        request.mix = mix.toInt(&ok);
        if (!ok)
            throw UsageError(QStringLiteral("--mix needs a mix code, not \"%1\"").arg(mix).toStdString());
    }
    const QString png = takeOption(args, QStringLiteral("--png"));
    const QString pdf = takeOption(args, QStringLiteral("--pdf"));
    // Equal emptiness means that both options are missing or both are given; either way there is
    // no single output file.
    if (png.isEmpty() == pdf.isEmpty()) throw UsageError("chart needs one of --png OUT.png or --pdf OUT.pdf");
    request.out = png.isEmpty() ? pdf : png;
    if (!png.isEmpty() && !png.endsWith(u".png", Qt::CaseInsensitive))
        throw UsageError("--png needs a .png file");
    if (!pdf.isEmpty() && !pdf.endsWith(u".pdf", Qt::CaseInsensitive))
        throw UsageError("--pdf needs a .pdf file");
    expectNoMoreArguments(args);
    return request;
}

// The path goes to stdout only after the file is saved, absolute and in UTF-8, so a calling script
// can read it. The 0 is the command's exit code.
int writeChart(QChart& chart, const QString& out) {
    if (const auto failure = charts::saveChart(chart, out)) throw std::runtime_error(failure->toStdString());
    std::fprintf(stdout, "%s\n",
                 QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()).toUtf8().constData());
    return 0;
}

} // namespace

// A chart drawn into a file, without a window: the day's trucks or the strength control
// chart of the written data, or the panel-status screen's errors per material of a day.
int runChartCommand(int argc, char* argv[], const Invocation& inv) {
    // Charts draw through the widget layer; without a display they draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must come after the platform variable is set, which Qt reads while constructing the
    // application, and before any chart is made, as widget classes need a QApplication.
    QApplication app(argc, argv);
    SystemClock clock;
    // Parsed before the work folder is checked, so a mistyped command is reported first.
    const ChartRequest request = parseRequest(inv.args, clock.today());
    requireWorkFolder(inv);

    ConsoleDialogs dialogs;
    if (request.kind == u"errors") {
        HeadlessPanel day(inv.workdir, inv.settings, dialogs, clock);
        // disp_chul is given the date but not the unit, so the unit has to be in the state
        // beforehand.
        day.state().v_bp = request.unit;
        PlainStatusText status;
        if (!day.session().disp_chul(request.date, QStringLiteral("A"), status))
            throw std::runtime_error(status.text().isEmpty() ? std::string("no connection to the QC database")
                                                             : status.text().toStdString());
        const auto points = panel::loadErrorPoints(day.session().page1().rows);
        // Ends here without a file instead of drawing an empty chart.
        if (points.empty()) throw std::runtime_error("no truck loads on that day");
        // No view takes over the chart, so the pointer owns it; being declared after the
        // application, it is destroyed before it.
        std::unique_ptr<QChart> chart(panel::errorsByMaterialChart(
            points, dateText(request.date) + QStringLiteral(" %1호기 재료별 계량오차").arg(request.unit)));
        return writeChart(*chart, request.out);
    }
    HeadlessQc qc(inv.workdir, inv.settings, dialogs, clock);
    qc::QcSession& session = qc.session();
    qc.state().v_bp = request.unit;
    const bool trucks = request.kind == u"trucks";
    // Set along with the unit before the query, and matched to it: 1 goes with 조회, 2 with 조회2.
    qc.state().clickbtnval = trucks ? 1 : 2;
    PlainStatusText status;
    // The status text may hold several parts divided by carriage returns; the last one becomes the
    // error, so "a\rb" gives "b", and a text without one is used whole.
    if (!(trucks ? session.조회(request.date, status) : session.조회2(request.date, status)))
        throw std::runtime_error(status.text().section(u'\r', -1).toStdString());

    std::unique_ptr<QChart> chart;
    if (trucks) {
        const qc::ChartMixSet mixSet =
            qc::readChartMixSet(qc.connections().connection(qc.state().nhnd), qc.state());
        // A failed mix read is only a warning: the chart is still drawn with the designs at hand.
        // It goes to stderr, which leaves stdout to the file path.
        if (mixSet.failure) std::fprintf(stderr, "tovrel: %s\n", mixSet.failure->toUtf8().constData());
        const auto points =
            qc::truckChartPoints(session.rows(), mixSet.designs, session.itemNames().densities);
        if (points.empty()) throw std::runtime_error("no truck loads on that day");
        chart.reset(qc::truckRatioChart(points, dateText(request.date)));
    } else {
        // Without --mix the points of all mixes go into one chart, and the title below says so.
        const auto points = qc::strengthPoints(session.rows(), request.mix);
        if (points.empty()) throw std::runtime_error("no written row has a 28-day test strength");
        chart.reset(qc::strengthControlChart(points, request.mix ? QStringLiteral("배합 %1").arg(*request.mix)
                                                                 : QStringLiteral("전체 배합")));
    }
    return writeChart(*chart, request.out);
}

} // namespace tovrel
