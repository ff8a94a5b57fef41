#pragma once

#include "web/web_request.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace tovrel::web {

// What a route answers. The server adds the security headers and the session cookie.
struct WebResponse {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers; // further headers (Location, Content-Disposition)

    static WebResponse json(const QByteArray& body, int status = 200);
    static WebResponse html(const QByteArray& body, int status = 200);
    // A refusal: JSON {"error": message} for the API, plain text elsewhere.
    static WebResponse error(int status, const QString& message, bool asJson);
    static WebResponse redirect(const QByteArray& location);
};

// Who may call a route on a server that needs accounts (on the loopback address every
// route is open, like the desktop program on that PC).
enum class Access {
    Open,   // the login page, its form and the style sheet
    Session // everything that shows plant data
};

using RouteHandler = std::function<WebResponse(const WebRequest&)>;

// The server's fixed routes: exact paths, registered at start-up, never built from a
// request. Each part of the program adds its own (the plant pages, the head office's).
class RouteTable {
public:
    // GET routes answer HEAD as well. Adding a method and path twice is a programming error.
    void add(const QByteArray& method, const QString& path, Access access, RouteHandler handler);

    struct Route {
        QByteArray method;
        QString path;
        Access access = Access::Session;
        RouteHandler handler;
    };
    // The route for the method and path; nullptr when there is none. `pathKnown` tells
    // whether the path has a route under another method (405 rather than 404).
    const Route* find(const QByteArray& method, const QString& path, bool* pathKnown = nullptr) const;

private:
    std::vector<Route> m_routes;
};

} // namespace tovrel::web
