#pragma once

#include "web/route_table.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QSslConfiguration>

#include <functional>
#include <optional>

class QTcpServer;

namespace tovrel::web {

class Sessions;

// How long a connection may take to send a whole request (a slow or silent client is cut
// off), and how many connections are held at once.
inline constexpr int kRequestDeadlineMs = 10000;
inline constexpr int kMaxConnections = 512;
// The most a request's header lines may hold (431 beyond), and the most a connection may send
// for one request before it is cut off (the HTTP layer would buffer any amount).
inline constexpr qsizetype kMaxHeaderBytes = 8192;
inline constexpr qsizetype kMaxRequestBytes = 32768;

// The name of the session cookie.
inline const QByteArray kSessionCookie = "tovrel_session";

// The HTTP server of the web view: Qt HttpServer reads the requests, every request value
// goes through parseRequest, only the table's routes answer, and every answer carries the
// security headers. With `sessions` a route of Access::Session needs a signed-in session
// (a page without one goes to the login page, the API answers 401); without, every route
// is open (the loopback address).
class WebServer final : public QAbstractHttpServer {
public:
    WebServer(const RouteTable& routes, Sessions* sessions, QObject* parent = nullptr);

    // Listens on the address and port (0: a free one), over TLS when `tls` is given. The
    // port listened on, or nullopt with the reason in `error`.
    std::optional<quint16> start(const QHostAddress& address, quint16 port,
                                 const std::optional<QSslConfiguration>& tls, QString& error);

    // One request through the checks and the routes, without a socket (tests, the fuzzer).
    WebResponse answer(const QByteArray& method, const QByteArray& target,
                       const std::vector<std::pair<QByteArray, QByteArray>>& headers, const QByteArray& body,
                       const QHostAddress& peer);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    const RouteTable& m_routes;
    Sessions* m_sessions;
    bool m_secure = false;
};

} // namespace tovrel::web
