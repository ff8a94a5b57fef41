/*
 * Builds the common kinds of WebResponse and keeps the list of routes, which is searched in order
 * for an exact path and method.
 */
#include "web/route_table.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace tovrel::web {

WebResponse WebResponse::json(const QByteArray& body, int status) {
    return {status, "application/json; charset=utf-8", body, {}};
}

WebResponse WebResponse::html(const QByteArray& body, int status) {
    return {status, "text/html; charset=utf-8", body, {}};
}

WebResponse WebResponse::error(int status, const QString& message, bool asJson) {
    if (asJson)
        return json(
            QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact),
            status);
    return {status, "text/plain; charset=utf-8", message.toUtf8() + '\n', {}};
}

// Status 303 makes the browser follow with a GET, so reloading the page after a form post does not
// send the form again.
WebResponse WebResponse::redirect(const QByteArray& location) {
    WebResponse response{303, "text/plain; charset=utf-8", {}, {}};
    response.headers.emplace_back("Location", location);
    return response;
}

void RouteTable::add(const QByteArray& method, const QString& path, Access access, RouteHandler handler) {
    // Checked before the push, so a throwing add leaves the table as it was.
    if (find(method, path)) throw std::logic_error("a web route is added twice: " + path.toStdString());
    m_routes.push_back({method, path, access, std::move(handler)});
}

// The pointer leads into m_routes, so a later add() may invalidate it.
const RouteTable::Route* RouteTable::find(const QByteArray& method, const QString& path,
                                          bool* pathKnown) const {
    const QByteArray asked = method == "HEAD" ? QByteArray("GET") : method;
    if (pathKnown) *pathKnown = false;
    for (const Route& route : m_routes) {
        if (route.path != path) continue;
        // The search goes on after a path match, because one path may have several entries, such
        // as GET and POST of "/login".
        if (pathKnown) *pathKnown = true;
        if (route.method == asked) return &route;
    }
    return nullptr;
}

} // namespace tovrel::web
