/*
 * Answers the web view's reads of one plant by running the panel and QC session routines and
 * turning their results into plain values: grids as texts, charts as SVG, reports as PDF bytes.
 * Each database read first puts the unit into the session state, runs its query, then takes rows
 * from that same session. The reads therefore share mutable state, and two of them must not
 * interleave on one object. A failed query comes back as an empty value with an error text.
 */
#include "cli/served_plant.h"

#include "cli/error_rate_pdf.h"
#include "cli/text_table.h"

#include "panel/error_chart_view.h"
#include "panel/panel_grid_models.h"
#include "panel/panel_print_actions.h"
#include "platform/charts/chart_file.h"
#include "platform/core/clock.h"
#include "platform/core/status_text.h"
#include "platform/report/report_engine.h"
#include "platform/text/date_text.h"
#include "qc/qc_charts.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_session.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <memory>

namespace tovrel {
namespace {

// Smaller than a chart file's: the page scales the picture, so its letters stay readable on a phone.
constexpr QSize kWebChartSize{720, 450};

// A grid model's captions and cell texts, as `gridLines` prints them for the commands.
web::ShownGrid shownGrid(const QAbstractItemModel& grid) {
    // The first line holds the captions and the rest are rows: four lines give one caption list
    // and three rows.
    std::vector<QStringList> lines = gridLines(grid);
    web::ShownGrid shown;
    // Without this return, `front()` and `begin() + 1` below would be undefined on an empty list.
    if (lines.empty()) return shown;
    shown.captions = lines.front();
    shown.rows.assign(std::make_move_iterator(lines.begin() + 1), std::make_move_iterator(lines.end()));
    return shown;
}

// Takes the part after the last carriage return, so "a\rb" gives "b". A text that is empty or ends
// in a carriage return gives the fallback.
QString failureOf(const StatusText& status, const char* fallback) {
    const QString text = status.text().section(u'\r', -1);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

QString noRows(const QDate& day, int unit) {
    return QStringLiteral("%1 %2호기: 자료가 없습니다").arg(dateText(day)).arg(unit);
}

// The scratch folder with the folders the panel routines write into; throws when there is none.
QString scratchFolder(const QTemporaryDir& scratch) {
    // `mkpath` also succeeds when the folder exists. This runs in the constructor's initializer
    // list, so a throw here stops construction before the panel is opened.
    if (!scratch.isValid() || !QDir(scratch.path()).mkpath(QStringLiteral("excel")) ||
        !QDir(scratch.path()).mkpath(QStringLiteral("pdata")))
        throw std::runtime_error("no temporary folder for the web view's work tables");
    return scratch.path();
}

// A report written to its temporary file, read into memory; the file goes.
web::Reading<QByteArray> readBack(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("the report cannot be read back")};
    // The bytes must be taken before the file goes: each kind of report reuses one fixed file
    // name.
    QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(pdf);
    return {std::move(bytes), {}};
}

} // namespace

// Members are built in the order the header declares them, so `m_scratch` must stay declared
// before `m_panel`, which gets its path. Destruction runs in reverse, so the panel is gone before
// its folder is removed.
ServedPlant::ServedPlant(const QString& workdir, const Settings& settings, Dialogs& dialogs,
                         const Clock& clock)
    : m_dialogs(dialogs), m_clock(clock),
      m_panel(workdir, settings, dialogs, clock, scratchFolder(m_scratch)),
      m_qc(workdir, settings, dialogs, clock, true) {
    if (!m_reports.isValid()) throw std::runtime_error("no temporary folder for the reports");
    // Read once here; a later `setPlantName` replaces it.
    m_plantName = m_qc.state().회사명.trimmed();
}

QString ServedPlant::plantName() const {
    return m_plantName;
}

QDate ServedPlant::today() const {
    return m_clock.today();
}

// Joins two queries: page 2 gives the totals and the grid, page 1 the chart points. If the second
// fails, the whole day is reported as failed and the part already read is dropped.
web::Reading<web::PlantDay> ServedPlant::day(const QDate& day, int unit) {
    panel::PanelSession& session = m_panel.session();
    // The unit is not an argument of the session calls, so it has to be in the state before they
    // run.
    m_panel.state().v_bp = unit;
    PlainStatusText status;
    if (!session.disp_chul2(day, QStringLiteral("A"), status))
        return {std::nullopt, failureOf(status, "no connection to the QC database")};
    web::PlantDay read;
    read.day = day;
    read.unit = unit;
    read.totalM3 = session.totalM3();
    read.batches = session.batchCount();
    read.errors = session.errorCount();
    panel::Page2Model grid;
    grid.setTable(session.page2());
    read.outside = shownGrid(grid);
    // Every row gets an entry, even an empty one, so `marked` keeps the model's row numbers: a row
    // with columns 2 and 5 outside gives {2, 5}, a row with none gives {}.
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<int>& marked = read.outside.marked.emplace_back();
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.outside(r, c)) marked.push_back(c);
    }
    // The chart's points come from page 1, the day's rows with their load summaries.
    if (!session.disp_chul(day, QStringLiteral("A"), status))
        return {std::nullopt, failureOf(status, "no connection to the QC database")};
    read.errorPoints = panel::loadErrorPoints(session.page1().rows);
    return {std::move(read), {}};
}

// An empty result means success. That is unambiguous because the fallback text is not empty, so a
// failure without a status text still returns words.
QString ServedPlant::queryQc(const QDate& day, int unit) {
    m_qc.state().v_bp = unit;
    m_qc.state().clickbtnval = 1;
    PlainStatusText status;
    if (!m_qc.session().조회(day, status)) return failureOf(status, "the production query failed");
    return {};
}

// A day without trucks is not an error here; `truckChartSvg` makes that check itself.
web::Reading<web::QcDay> ServedPlant::qcDay(const QDate& day, int unit) {
    if (const QString failure = queryQc(day, unit); !failure.isEmpty()) return {std::nullopt, failure};
    qc::QcSession& session = m_qc.session();
    web::QcDay read;
    read.day = day;
    read.unit = unit;
    qc::QcGridModel grid;
    grid.setSpareCaptions(session.spareCaptions());
    grid.showRows(session.rows());
    read.trucks = shownGrid(grid);
    // The mix designs come over the connection that the state's `nhnd` selects, and are combined
    // below with the rows just queried.
    const qc::ChartMixSet mixSet =
        qc::readChartMixSet(m_qc.connections().connection(m_qc.state().nhnd), m_qc.state());
    read.chart = qc::truckChartPoints(session.rows(), mixSet.designs, session.itemNames().densities);
    return {std::move(read), {}};
}

// Needs no unit and no query: it reads the listener's state file in the panel's work folder at
// each call.
std::optional<printpipe::ListenerState> ServedPlant::pipeline() {
    return printpipe::readListenerState(m_panel.work().path(printpipe::kListenerStateFile));
}

// Runs the page 1 query itself, so it does not depend on an earlier `day` call.
web::Reading<QByteArray> ServedPlant::errorChartSvg(const QDate& day, int unit) {
    m_panel.state().v_bp = unit;
    PlainStatusText status;
    if (!m_panel.session().disp_chul(day, QStringLiteral("A"), status))
        return {std::nullopt, failureOf(status, "no connection to the QC database")};
    const auto points = panel::loadErrorPoints(m_panel.session().page1().rows);
    if (points.empty()) return {std::nullopt, noRows(day, unit)};
    // The chart is owned here and freed once its SVG has been made.
    std::unique_ptr<QChart> chart(panel::errorsByMaterialChart(
        points, dateText(day) + QStringLiteral(" %1호기 재료별 계량오차").arg(unit)));
    return {charts::chartSvg(*chart, kWebChartSize), {}};
}

// Goes through `qcDay`, so the picture is drawn from the same points that the day's data carries.
web::Reading<QByteArray> ServedPlant::truckChartSvg(const QDate& day, int unit) {
    const web::Reading<web::QcDay> read = qcDay(day, unit);
    if (!read.value) return {std::nullopt, read.error};
    if (read.value->chart.empty()) return {std::nullopt, noRows(day, unit)};
    std::unique_ptr<QChart> chart(qc::truckRatioChart(read.value->chart, dateText(day)));
    return {charts::chartSvg(*chart, kWebChartSize), {}};
}

web::Reading<QByteArray> ServedPlant::dayReportPdf(const QDate& day, int unit) {
    m_panel.state().v_bp = unit;
    // The day's error chart of the report comes from page 1 of that day.
    PlainStatusText status;
    // Must come before the request below, which hands this session to the report writer.
    if (!m_panel.session().disp_chul(day, QStringLiteral("A"), status))
        return {std::nullopt, failureOf(status, "no connection to the QC database")};
    report::ReportEngine reports(m_panel.work(), m_dialogs, m_clock);
    const QString pdf = m_reports.filePath(QStringLiteral("day.pdf"));
    const panel::PrintRequest request{
        m_panel.session(), m_panel.state(), m_dialogs, m_panel.scratch(), reports, day, day, day, nullptr};
    // A false result is told to the reader as a day without data.
    if (!panel::writeDayDataPdf(request, pdf)) return {std::nullopt, noRows(day, unit)};
    return readBack(pdf);
}

web::Reading<QByteArray> ServedPlant::errorRatePdf(const QDate& day, int unit) {
    m_panel.state().v_bp = unit;
    const QString pdf = m_reports.filePath(QStringLiteral("error-rate.pdf"));
    // The unit reaches the writer only through the panel's state set above; an empty text means
    // the file was written.
    if (const QString failure = writeErrorRatePdf(m_panel, day, m_dialogs, m_clock, pdf); !failure.isEmpty())
        return {std::nullopt, failure};
    return readBack(pdf);
}

} // namespace tovrel
