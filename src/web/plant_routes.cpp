/*
 * Registers the GET routes of one plant: HTML pages, JSON documents, SVG charts and PDF reports. A
 * request about a day passes through dayAndUnit, which gives the day and unit or fills in a
 * refusal; the handler then calls the PlantReader method bound to it at registration and wraps the
 * result in a WebResponse. The day documents and the charts share one FreshAnswers, so repeated
 * requests within a second cost a single reading, while reports and the pipeline state are read on
 * each request. Nothing here locks, so the handlers have to run on one thread.
 */
#include "web/plant_routes.h"

#include "web/plant_json.h"
#include "web/plant_reader.h"
#include "web/site_routes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QElapsedTimer>

#include <map>
#include <memory>

namespace tovrel::web {
namespace {

// How long a reading is shown again before the plant is read anew: short enough that a page
// polling every few seconds shows a new batch within 5 s, long enough that many browsers
// cost one reading.
constexpr qint64 kFreshForMs = 1000;

// The day and unit of a request: both required, both strict.
struct DayAndUnit {
    QDate day;
    int unit = 1;
};

// `extra`: a further value the route takes and ignores (a chart's version for the cache).
std::optional<DayAndUnit> dayAndUnit(const WebRequest& request, PlantReader& reader, bool asJson,
                                     WebResponse& refusal, const QString& extra = {}) {
    // The starting values stand for whatever the request leaves out: without a date the reader's
    // today is used, without a unit it is unit 1. A value that is present but unreadable is
    // refused rather than replaced by these.
    DayAndUnit asked{reader.today(), 1};
    if (const std::optional<QString> date = request.parameter(QStringLiteral("date"))) {
        const std::optional<QDate> day = parseDay(*date);
        if (!day) {
            refusal = WebResponse::error(400, QStringLiteral("date needs a day as yyyy.mm.dd"), asJson);
            return std::nullopt;
        }
        asked.day = *day;
    }
    if (const std::optional<QString> unit = request.parameter(QStringLiteral("unit"))) {
        const std::optional<int> number = parseUnit(*unit);
        if (!number) {
            refusal = WebResponse::error(400, QStringLiteral("unit is 1 or 2"), asJson);
            return std::nullopt;
        }
        asked.unit = *number;
    }
    // A misspelt name such as "dat" would otherwise quietly show today's figures, so names outside
    // the accepted ones end in a 400. The isEmpty test keeps the default `extra` from admitting
    // anything.
    for (const auto& [name, value] : request.parameters)
        if (name != u"date" && name != u"unit" && (extra.isEmpty() || name != extra)) {
            refusal = WebResponse::error(400, QStringLiteral("unknown value \"%1\"").arg(name), asJson);
            return std::nullopt;
        }
    return asked;
}

// The last answers per day and unit, each for kFreshForMs.
class FreshAnswers {
public:
    // Returns the kept answer for the key while it is younger than kFreshForMs, otherwise calls
    // `make` and keeps what it returns. Error responses are kept as well, so a failing plant is
    // also asked at most once in that time for the same key.
    template <typename Make> WebResponse get(const QString& key, Make make) {
        auto found = m_kept.find(key);
        if (found != m_kept.end() && found->second.age.elapsed() < kFreshForMs) return found->second.response;
        WebResponse response = make();
        // Stale entries are not removed one by one; once 65 keys are held, the next reading
        // empties the whole map. This bounds the memory when someone pages through many days, and
        // costs only some repeated readings. `found` is invalid after this and must not be used
        // below.
        if (m_kept.size() > 64) m_kept.clear();
        Kept& kept = m_kept[key];
        kept.response = response;
        // The age counts from the end of the reading, so a slow reading does not use up its own
        // second.
        kept.age.start();
        return response;
    }

private:
    struct Kept {
        WebResponse response;
        QElapsedTimer age;
    };
    std::map<QString, Kept> m_kept;
};

// Builds keys such as "qc 2024-05-03 2". Documents and charts share one map, so `what` must differ
// between them: "day" and "qc" against "errors" and "trucks".
QString keyOf(const char* what, const DayAndUnit& asked) {
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(what), asked.day.toString(Qt::ISODate))
        .arg(asked.unit);
}

} // namespace

void addPlantRoutes(RouteTable& routes, PlantReader& reader, const QString& prefix) {
    // Shared ownership: the handlers stored in the table keep the cache alive after this function
    // returns.
    auto fresh = std::make_shared<FreshAnswers>();

    // The day's documents of the API, each kept like the charts below.
    const auto dayApi = [&routes, &reader, &prefix, fresh](const char* name, auto read, auto toJson) {
        // The helper itself holds `prefix` and `routes` by reference, which is enough because it
        // runs only during registration. The stored handler outlives that, so it copies everything
        // except `reader`; `name` is copied as a bare pointer and must therefore be a string
        // literal.
        routes.add("GET", prefix + QStringLiteral("/api/%1").arg(QLatin1String(name)), Access::Session,
                   [&reader, fresh, name, read, toJson](const WebRequest& request) {
                       WebResponse refusal;
                       const std::optional<DayAndUnit> asked = dayAndUnit(request, reader, true, refusal);
                       if (!asked) return refusal;
                       // Capturing by reference is fine here because get() runs the function
                       // before it returns and does not store it.
                       return fresh->get(keyOf(name, *asked), [&] {
                           const auto day = (reader.*read)(asked->day, asked->unit);
                           // A day that could not be read is a 503 with the reader's own words as
                           // JSON; the charts and reports answer 404 in the same case.
                           if (!day.value) return WebResponse::error(503, day.error, true);
                           return WebResponse::json(toJson(*day.value));
                       });
                   });
    };
    dayApi("day", &PlantReader::day, &dayJson);
    dayApi("qc", &PlantReader::qcDay, &qcJson);
    routes.add("GET", prefix + QStringLiteral("/api/plant"), Access::Session,
               [&reader](const WebRequest& request) {
                   return WebResponse::json(
                       QJsonDocument(QJsonObject{{QStringLiteral("name"), reader.plantName()},
                                                 {QStringLiteral("today"),
                                                  reader.today().toString(QStringLiteral("yyyy.MM.dd"))},
                                                 {QStringLiteral("user"), request.user}})
                           .toJson(QJsonDocument::Compact));
               });
    routes.add("GET", prefix + QStringLiteral("/api/pipeline"), Access::Session,
               [&reader](const WebRequest& request) {
                   if (!request.parameters.empty())
                       return WebResponse::error(400, QStringLiteral("no values are taken"), true);
                   return WebResponse::json(pipelineJson(reader.pipeline()));
               });

    // The pages: fixed files that read the API above.
    routes.add("GET", prefix + QStringLiteral("/"), Access::Session, [prefix](const WebRequest&) {
        // The table compares whole paths, so this matches only the prefix with its trailing slash.
        // The redirect carries no query along.
        return WebResponse::redirect((prefix + QStringLiteral("/day")).toUtf8());
    });
    for (const char* page : {"day", "qc", "pipeline"}) {
        // Read once at registration, so a page missing from the program throws at start-up and not
        // at the first visit.
        const QByteArray html = pageFile(QLatin1String(page) + QStringLiteral(".html"));
        routes.add("GET", prefix + QLatin1Char('/') + QLatin1String(page), Access::Session,
                   [html, &reader](const WebRequest& request) {
                       WebResponse refusal;
                       // The values are only checked, since the same HTML goes out for any day and
                       // unit. A bad link thus gets its 400 on the page itself, before the API is
                       // called.
                       if (!dayAndUnit(request, reader, false, refusal)) return refusal;
                       return WebResponse::html(html);
                   });
    }

    // The charts as SVG, each kept like the API's answers.
    const auto chartRoute = [&routes, &reader, &prefix, fresh](const char* name, auto draw) {
        routes.add("GET", prefix + QStringLiteral("/chart/%1.svg").arg(QLatin1String(name)), Access::Session,
                   [&reader, fresh, name, draw](const WebRequest& request) {
                       WebResponse refusal;
                       // "v" is accepted but is not part of the cache key, so two requests that
                       // differ only in it get the same kept answer.
                       const std::optional<DayAndUnit> asked =
                           dayAndUnit(request, reader, false, refusal, QStringLiteral("v"));
                       if (!asked) return refusal;
                       return fresh->get(keyOf(name, *asked), [&] {
                           const Reading<QByteArray> svg = (reader.*draw)(asked->day, asked->unit);
                           if (!svg.value) return WebResponse::error(404, svg.error, false);
                           return WebResponse{200, "image/svg+xml", *svg.value, {}};
                       });
                   });
    };
    chartRoute("errors", &PlantReader::errorChartSvg);
    chartRoute("trucks", &PlantReader::truckChartSvg);

    // The reports as the station prints them, as downloads.
    const auto reportRoute = [&routes, &reader, &prefix](const char* name, auto write) {
        routes.add("GET", prefix + QStringLiteral("/report/%1.pdf").arg(QLatin1String(name)), Access::Session,
                   [&reader, name, write](const WebRequest& request) {
                       WebResponse refusal;
                       const std::optional<DayAndUnit> asked = dayAndUnit(request, reader, false, refusal);
                       if (!asked) return refusal;
                       // Not kept in FreshAnswers: each download has its report written anew.
                       const Reading<QByteArray> pdf = (reader.*write)(asked->day, asked->unit);
                       if (!pdf.value) return WebResponse::error(404, pdf.error, false);
                       WebResponse response{200, "application/pdf", *pdf.value, {}};
                       // Gives names such as "day-2024.05.03-unit1.pdf". The parts are a literal,
                       // a formatted date and a number, so no request text reaches the quoted
                       // header value.
                       const QByteArray file = QByteArray(name) + '-' +
                                               asked->day.toString(QStringLiteral("yyyy.MM.dd")).toLatin1() +
                                               "-unit" + QByteArray::number(asked->unit) + ".pdf";
                       response.headers.emplace_back("Content-Disposition",
                                                     "attachment; filename=\"" + file + '"');
                       return response;
                   });
    };
    reportRoute("day", &PlantReader::dayReportPdf);
    reportRoute("errors", &PlantReader::errorRatePdf);
}

} // namespace tovrel::web
