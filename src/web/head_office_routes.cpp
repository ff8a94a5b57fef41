/*
 * Answers the head office's list of plants, as JSON and as a finished HTML page, and hangs each
 * readable plant's own routes under its prefix. Both list handlers take the same path: askedDay()
 * settles the day or fills a refusal, then officeDay() reads each plant afresh for that request. A
 * plant that cannot be read keeps its row with the reason in place of figures, so one failing
 * database does not hide the others. The handlers share one copy of the plant list, but the
 * readers in it stay the caller's.
 */
#include "web/head_office_routes.h"

#include "platform/text/number_field.h"
#include "web/plant_reader.h"
#include "web/plant_routes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace tovrel::web {
namespace {

// A plant's day over both units, read as its own pages read it.
struct OfficeDay {
    // The figures count only while `error` is empty: when unit 2 fails after unit 1 was read, unit
    // 1's share is still in them.
    double totalM3 = 0;
    int batches = 0;
    int errors = 0;
    QString error; // empty when both units were read
};

// Adds up units 1 and 2, and fails as a whole if either read fails, so half a day never passes for
// a full one. With 120.5 m³ in 20 batches at unit 1 and 80.25 m³ in 13 at unit 2, the result is
// 200.75 m³ in 33 batches.
OfficeDay officeDay(const OfficePlant& plant, const QDate& day) {
    OfficeDay result;
    if (!plant.reader) {
        result.error = plant.error;
        return result;
    }
    for (int unit : {1, 2}) {
        const Reading<PlantDay> read = plant.reader->day(day, unit);
        if (!read.value) {
            result.error = read.error;
            return result;
        }
        result.totalM3 += read.value->totalM3;
        result.batches += read.value->batches;
        result.errors += read.value->errors;
    }
    return result;
}

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy.MM.dd"));
}

// The day of the request: "date" alone, strict; today when absent.
std::optional<QDate> askedDay(const WebRequest& request, const QDate& today, bool asJson,
                              WebResponse& refusal) {
    // A misspelt parameter is refused with 400; otherwise the reader would get today's figures and
    // take them for the day asked for.
    for (const auto& [name, value] : request.parameters)
        if (name != u"date") {
            refusal = WebResponse::error(400, QStringLiteral("unknown value \"%1\"").arg(name), asJson);
            return std::nullopt;
        }
    const std::optional<QString> date = request.parameter(QStringLiteral("date"));
    if (!date) return today;
    const std::optional<QDate> day = parseDay(*date);
    if (!day) refusal = WebResponse::error(400, QStringLiteral("date needs a day as yyyy.mm.dd"), asJson);
    // An empty result always comes with `refusal` filled, so the callers can return it as it is.
    return day;
}

QByteArray plantsJson(const std::vector<OfficePlant>& plants, const QDate& day) {
    QJsonArray list;
    for (const OfficePlant& plant : plants) {
        const OfficeDay figures = officeDay(plant, day);
        QJsonObject entry{{QStringLiteral("plant"), plant.codes},
                          {QStringLiteral("name"), plant.name},
                          {QStringLiteral("path"), officePlantPrefix(plant.codes) + u'/'}};
        // An entry has either the three figures or "error", never both; a client tells them apart
        // by the key. The total goes out as text with two decimals, the same text the HTML page
        // shows.
        if (figures.error.isEmpty()) {
            entry.insert(QStringLiteral("total_m3"), decimalText(figures.totalM3, 2));
            entry.insert(QStringLiteral("batches"), figures.batches);
            entry.insert(QStringLiteral("errors"), figures.errors);
        } else {
            entry.insert(QStringLiteral("error"), figures.error);
        }
        list.append(entry);
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("date"), dayText(day)}, {QStringLiteral("plants"), list}})
        .toJson(QJsonDocument::Compact);
}

// The list page is made here, every text escaped: it needs no script.
QByteArray plantsPage(const std::vector<OfficePlant>& plants, const QDate& day) {
    QString rows;
    for (const OfficePlant& plant : plants) {
        const OfficeDay figures = officeDay(plant, day);
        // The link carries the day along, so a plant's page opens on the day the list was showing.
        // It is escaped after it is put together because it goes into an HTML attribute.
        const QString link =
            (officePlantPrefix(plant.codes) + QStringLiteral("/day?date=") + dayText(day)).toHtmlEscaped();
        // A plant without a name is shown by its codes, so that the link always has something to
        // click on when codes are given.
        const QString name = (plant.name.isEmpty() ? plant.codes : plant.name).toHtmlEscaped();
        // The reason of a failed plant spans the three figure columns, which keeps both kinds of
        // row at five columns.
        rows +=
            figures.error.isEmpty()
                ? QStringLiteral("<tr><td><a href=\"%1\">%2</a></td><td>%3</td><td class=\"number\">%4</td>"
                                 "<td class=\"number\">%5</td><td class=\"number\">%6</td></tr>\n")
                      .arg(link, name, plant.codes.toHtmlEscaped(), decimalText(figures.totalM3, 2))
                      .arg(figures.batches)
                      .arg(figures.errors)
                : QStringLiteral(
                      "<tr><td><a href=\"%1\">%2</a></td><td>%3</td><td colspan=\"3\">%4</td></tr>\n")
                      .arg(link, name, plant.codes.toHtmlEscaped(), figures.error.toHtmlEscaped());
    }
    // Both values go in through one arg() call, which replaces in a single pass: a "%1" inside the
    // rows' text stays as it is. The day fills two places, the heading and the date field.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>본사 공장 현황</title>\n<link rel=\"stylesheet\" href=\"/static/app.css\">\n"
               "</head>\n<body>\n<header><h1>본사 공장 현황 %1</h1></header>\n<main>\n"
               "<form class=\"picker\" method=\"get\" action=\"/\"><label>날짜 <input name=\"date\" "
               "value=\"%1\" required></label><button type=\"submit\">조회</button></form>\n"
               "<section>\n<h2>공장별 출하</h2>\n<div class=\"grid-frame\"><table class=\"grid\">\n"
               "<thead><tr><th>공장</th><th>코드</th><th>총 출하량 (m³)</th><th>배치 수</th>"
               "<th>허용오차 초과</th></tr></thead>\n<tbody>\n%2</tbody>\n</table></div>\n</section>\n"
               "</main>\n</body>\n</html>\n")
        .arg(dayText(day), rows)
        .toUtf8();
}

} // namespace

QString officePlantPrefix(const QString& codes) {
    QString path = codes;
    // A '/' in the codes would split the prefix into two path segments, so "159/002" becomes
    // "/plant/159-002". The links of the list and the routes added below both come from here and
    // so agree.
    path.replace(u'/', u'-');
    return QStringLiteral("/plant/") + path;
}

void addHeadOfficeRoutes(RouteTable& routes, const std::vector<OfficePlant>& plants,
                         std::function<QDate()> today) {
    // The handlers run after this function has returned, so they hold the list by shared ownership
    // and do not depend on the caller's vector.
    auto shared = std::make_shared<std::vector<OfficePlant>>(plants);
    routes.add("GET", QStringLiteral("/api/plants"), Access::Session,
               [shared, today](const WebRequest& request) {
                   WebResponse refusal;
                   // today() is asked at each request, so a server left running moves on to the
                   // new day by itself.
                   const std::optional<QDate> day = askedDay(request, today(), true, refusal);
                   if (!day) return refusal;
                   return WebResponse::json(plantsJson(*shared, *day));
               });
    routes.add("GET", QStringLiteral("/"), Access::Session, [shared, today](const WebRequest& request) {
        WebResponse refusal;
        const std::optional<QDate> day = askedDay(request, today(), false, refusal);
        if (!day) return refusal;
        return WebResponse::html(plantsPage(*shared, *day));
    });
    // A plant without a reader gets no pages of its own; it appears only in the list, with its
    // error.
    for (const OfficePlant& plant : plants)
        if (plant.reader) addPlantRoutes(routes, *plant.reader, officePlantPrefix(plant.codes));
}

} // namespace tovrel::web
