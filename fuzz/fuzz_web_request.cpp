// The web view's request reading: a request target, Cookie and Content-Type headers and a
// form body, through the strict parsing, the day and unit checks and the server's routing.
#include "fuzz_support.h"
#include "web/route_table.h"
#include "web/site_routes.h"
#include "web/web_request.h"
#include "web/web_server.h"

namespace {

// Lines of the input: method, target, cookie, content type; the rest is the body.
QByteArray part(const QList<QByteArray>& parts, qsizetype index) {
    return parts.value(index);
}

QByteArray bodyOf(const QByteArray& input) {
    qsizetype at = 0;
    for (int line = 0; line < 4; ++line) {
        at = input.indexOf('\n', at);
        if (at < 0) return {};
        ++at;
    }
    return input.sliced(at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tovrel::web;
    tovrel::fuzz::ensureApplication();
    static RouteTable routes = [] {
        RouteTable table;
        addSiteRoutes(table, {});
        table.add("GET", QStringLiteral("/api/day"), Access::Session, [](const WebRequest& request) {
            const auto date = request.parameter(QStringLiteral("date"));
            const auto unit = request.parameter(QStringLiteral("unit"));
            const bool ok = (!date || parseDay(*date)) && (!unit || parseUnit(*unit));
            return WebResponse::json(ok ? "{}" : "{\"error\":1}", ok ? 200 : 400);
        });
        return table;
    }();
    static WebServer server(routes, nullptr);

    const QByteArray input = tovrel::fuzz::bytesOf(data, size);
    const QList<QByteArray> parts = input.split('\n');
    const QByteArray body = bodyOf(input);
    const ParsedRequest parsed =
        parseRequest(part(parts, 0), part(parts, 1), part(parts, 2), part(parts, 3), body);
    if (parsed.request) {
        for (const auto& [name, value] : parsed.request->parameters) {
            (void)parseDay(value);
            (void)parseUnit(value);
        }
        (void)parsed.request->cookie("tovrel_session");
    }
    (void)server.answer(part(parts, 0), part(parts, 1),
                        {{"Cookie", part(parts, 2)}, {"Content-Type", part(parts, 3)}}, body,
                        QHostAddress::LocalHost);
    return 0;
}
