/*
 * Turns the day, QC and pipeline values already read elsewhere into compact JSON bytes for the web
 * view. Each public function builds one object from its argument and passes it through compact();
 * nothing is read or kept here. Days, times and grids go through shared helpers, so they look the
 * same in each answer that has them. The key names are what clients read, so renaming one here
 * breaks them.
 */
#include "web/plant_json.h"

#include "platform/text/number_field.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tovrel::web {
namespace {

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy.MM.dd"));
}

QString timeText(const QDateTime& at) {
    // A moment that has not happened yet, such as the last stored line before anything was stored,
    // is an invalid QDateTime and goes out as an empty string, not as null.
    return at.isValid() ? at.toString(Qt::ISODate) : QString();
}

// Each row carries its cells and the column indexes to be marked in it, counted from 0. With marks
// {2, 4}, a client highlights the third and fifth cells.
QJsonObject gridJson(const ShownGrid& grid) {
    QJsonArray rows;
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        QJsonArray marked;
        // The list of marks may be shorter than the list of rows; a row beyond its end gets an
        // empty "marked" array, so the key is present in every row.
        if (r < grid.marked.size())
            for (int column : grid.marked[r])
                marked.append(column);
        rows.append(QJsonObject{{QStringLiteral("cells"), QJsonArray::fromStringList(grid.rows[r])},
                                {QStringLiteral("marked"), marked}});
    }
    return {{QStringLiteral("columns"), QJsonArray::fromStringList(grid.captions)},
            {QStringLiteral("rows"), rows}};
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The outside grid and the error points travel with the totals, so one answer is enough to draw
// the day.
QByteArray dayJson(const PlantDay& day) {
    QJsonArray points;
    // The material goes out as its charted name, not as the value the point holds.
    for (const panel::LoadErrorPoint& point : day.errorPoints)
        points.append(QJsonObject{{QStringLiteral("load"), point.load},
                                  {QStringLiteral("material"), panel::chartedMaterialName(point.material)},
                                  {QStringLiteral("error"), point.error},
                                  {QStringLiteral("outside"), point.outside}});
    return compact({{QStringLiteral("date"), dayText(day.day)},
                    {QStringLiteral("unit"), day.unit},
                    // The text `panel counts` prints, so that no rounding of a client differs.
                    {QStringLiteral("total_m3"), decimalText(day.totalM3, 2)},
                    {QStringLiteral("batches"), day.batches},
                    {QStringLiteral("errors"), day.errors},
                    {QStringLiteral("outside"), gridJson(day.outside)},
                    {QStringLiteral("error_points"), points}});
}

QByteArray qcJson(const QcDay& day) {
    QJsonArray points;
    // A missing number becomes null, not 0: a chart can then leave a gap where a zero would look
    // like a measured ratio.
    const auto number = [](const OptionalNumber& value) { return value ? QJsonValue(*value) : QJsonValue(); };
    // The points keep the order of `day.chart`; each has the same eight keys even when its numbers
    // are null.
    for (const qc::TruckChartPoint& point : day.chart)
        points.append(QJsonObject{{QStringLiteral("order"), point.order},
                                  {QStringLiteral("time"), point.time},
                                  {QStringLiteral("vehicle"), point.vehicle},
                                  {QStringLiteral("mix"), point.mixCode},
                                  {QStringLiteral("wc"), number(point.wc)},
                                  {QStringLiteral("sa"), number(point.sa)},
                                  {QStringLiteral("design_wc"), number(point.designWc)},
                                  {QStringLiteral("design_sa"), number(point.designSa)}});
    return compact({{QStringLiteral("date"), dayText(day.day)},
                    {QStringLiteral("unit"), day.unit},
                    {QStringLiteral("trucks"), gridJson(day.trucks)},
                    {QStringLiteral("chart"), points}});
}

QByteArray pipelineJson(const std::optional<printpipe::ListenerState>& state) {
    // Without a state the answer has "known" alone, so a client must test it before it reads any
    // other key.
    if (!state) return compact({{QStringLiteral("known"), false}});
    const printpipe::ListenerState& s = *state;
    // The printer and capture states each go out as a flag with its error text beside it, both
    // passed on as the listener left them.
    return compact({{QStringLiteral("known"), true},
                    {QStringLiteral("day"), dayText(s.day)},
                    {QStringLiteral("receiving"), s.listening},
                    {QStringLiteral("port"), s.port},
                    {QStringLiteral("lines_today"), s.linesToday},
                    {QStringLiteral("records_today"), s.recordsToday},
                    {QStringLiteral("waiting_lines"), s.waitingLines},
                    {QStringLiteral("set_aside"), s.setAsideEntries},
                    {QStringLiteral("printer_ok"), s.printerOk},
                    {QStringLiteral("printer_error"), s.printerError},
                    {QStringLiteral("capture_ok"), s.captureOk},
                    {QStringLiteral("capture_error"), s.captureError},
                    {QStringLiteral("last_line"), s.lastLine},
                    {QStringLiteral("last_line_at"), timeText(s.lastLineAt)},
                    {QStringLiteral("last_stored_line"), s.lastStoredLine},
                    {QStringLiteral("last_stored_at"), timeText(s.lastStoredAt)},
                    {QStringLiteral("updated_at"), timeText(s.updatedAt)}});
}

} // namespace tovrel::web
