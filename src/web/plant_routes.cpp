#include "web/plant_routes.h"

#include "web/plant_json.h"
#include "web/plant_reader.h"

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

std::optional<DayAndUnit> dayAndUnit(const WebRequest& request, PlantReader& reader, bool asJson,
                                     WebResponse& refusal) {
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
    for (const auto& [name, value] : request.parameters)
        if (name != u"date" && name != u"unit") {
            refusal = WebResponse::error(400, QStringLiteral("unknown value \"%1\"").arg(name), asJson);
            return std::nullopt;
        }
    return asked;
}

// The last answers per day and unit, each for kFreshForMs.
class FreshAnswers {
public:
    template <typename Make> WebResponse get(const QString& key, Make make) {
        auto found = m_kept.find(key);
        if (found != m_kept.end() && found->second.age.elapsed() < kFreshForMs) return found->second.response;
        WebResponse response = make();
        if (m_kept.size() > 64) m_kept.clear();
        Kept& kept = m_kept[key];
        kept.response = response;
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

QString keyOf(const char* what, const DayAndUnit& asked) {
    return QStringLiteral("%1 %2 %3")
        .arg(QLatin1String(what), asked.day.toString(Qt::ISODate))
        .arg(asked.unit);
}

} // namespace

void addPlantRoutes(RouteTable& routes, PlantReader& reader, const QString& prefix) {
    auto fresh = std::make_shared<FreshAnswers>();

    routes.add("GET", prefix + QStringLiteral("/api/day"), Access::Session,
               [&reader, fresh](const WebRequest& request) {
                   WebResponse refusal;
                   const std::optional<DayAndUnit> asked = dayAndUnit(request, reader, true, refusal);
                   if (!asked) return refusal;
                   return fresh->get(keyOf("day", *asked), [&] {
                       const Reading<PlantDay> day = reader.day(asked->day, asked->unit);
                       if (!day.value) return WebResponse::error(503, day.error, true);
                       return WebResponse::json(dayJson(*day.value));
                   });
               });
    routes.add("GET", prefix + QStringLiteral("/api/qc"), Access::Session,
               [&reader, fresh](const WebRequest& request) {
                   WebResponse refusal;
                   const std::optional<DayAndUnit> asked = dayAndUnit(request, reader, true, refusal);
                   if (!asked) return refusal;
                   return fresh->get(keyOf("qc", *asked), [&] {
                       const Reading<QcDay> day = reader.qcDay(asked->day, asked->unit);
                       if (!day.value) return WebResponse::error(503, day.error, true);
                       return WebResponse::json(qcJson(*day.value));
                   });
               });
    routes.add("GET", prefix + QStringLiteral("/api/pipeline"), Access::Session,
               [&reader](const WebRequest& request) {
                   if (!request.parameters.empty())
                       return WebResponse::error(400, QStringLiteral("no values are taken"), true);
                   return WebResponse::json(pipelineJson(reader.pipeline()));
               });
}

} // namespace tovrel::web
