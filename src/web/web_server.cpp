/*
 * Serves the web view over HTTP or HTTPS: a listening socket that limits connections by number,
 * time and bytes hands them to Qt's HTTP layer, which calls handleRequest for a request it has
 * read whole. handleRequest turns the Qt request into plain byte arrays, lets answer() decide on a
 * response without touching the socket, and writes that response together with the security
 * headers. start() has to come first, since it sets m_secure, on which the Origin check and the
 * Strict-Transport-Security header depend. The guard and the HTTP side share their per-connection
 * state through the socket itself: a named child timer and a dynamic property.
 */
#include "web/web_server.h"

#include "web/sessions.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tovrel::web {
namespace {

// What every answer carries: nothing from elsewhere, no framing, no guessing of types.
const std::vector<std::pair<QByteArray, QByteArray>>& securityHeaders() {
    static const std::vector<std::pair<QByteArray, QByteArray>> headers{
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
         "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; "
         "base-uri 'none'"},
        {"X-Frame-Options", "DENY"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
    };
    return headers;
}

// Accepts connections up to kMaxConnections, each over TLS when configured, and closes a
// connection that has not sent a whole request within kRequestDeadlineMs.
constexpr const char* kReceived = "tovrelReceived";

class GuardedTcpServer final : public QTcpServer {
public:
    GuardedTcpServer(std::optional<QSslConfiguration> tls, QObject* parent)
        : QTcpServer(parent), m_tls(std::move(tls)) {}

    // A request came whole: the connection gets a new deadline and byte budget for its next one.
    static void requestArrived(QTcpSocket* socket) {
        // The timer is found by the object name incomingConnection gave it, so the two names must
        // stay equal. Calling start() on a running timer begins the full interval again.
        if (auto* deadline = socket->findChild<QTimer*>(QStringLiteral("requestDeadline"))) deadline->start();
        socket->setProperty(kReceived, 0);
    }

protected:
    void incomingConnection(qintptr handle) override {
        QTcpSocket* socket = nullptr;
        if (m_tls) {
            auto* ssl = new QSslSocket(this);
            ssl->setSslConfiguration(*m_tls);
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
        }
        // The descriptor is taken over before the count is tested, so that a connection over the
        // limit belongs to the socket and abort() closes it. With 512 open the next one ends here,
        // before it is counted and before the handler that counts down is connected.
        if (!socket->setSocketDescriptor(handle) || m_open >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        ++m_open;
        // Counted down when the socket object goes, not when it disconnects, so each increment is
        // matched exactly once however the connection ended.
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A child of the socket, so it goes with it and requestArrived can find it. It starts
        // before the TLS handshake, which therefore has to fit into the same ten seconds as the
        // first request.
        auto* deadline = new QTimer(socket);
        deadline->setObjectName(QStringLiteral("requestDeadline"));
        deadline->setSingleShot(true);
        deadline->setInterval(kRequestDeadlineMs);
        connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        deadline->start();
        // Connected before the HTTP layer's reader, so this sees each arrival before it is read.
        connect(socket, &QIODevice::readyRead, socket, [socket] {
            // A property that was never set converts to 0, so the first arrival needs no case of
            // its own.
            const qint64 received = socket->property(kReceived).toLongLong() + socket->bytesAvailable();
            socket->setProperty(kReceived, received);
            if (received > kMaxRequestBytes) socket->abort();
        });
        // A TLS socket is offered to the HTTP layer only once its handshake is done, while a plain
        // one is offered at once. A client that never finishes the handshake stays counted in
        // m_open until the deadline aborts it.
        if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
            connect(ssl, &QSslSocket::encrypted, this, [this, ssl] { addPendingConnection(ssl); });
            connect(ssl, &QSslSocket::sslErrors, ssl, [ssl] { ssl->abort(); });
            ssl->startServerEncryption();
            return;
        }
        addPendingConnection(socket);
    }

private:
    std::optional<QSslConfiguration> m_tls;
    int m_open = 0;
};

// The first match wins when a header comes twice. A missing header and an empty one both give an
// empty array, so callers cannot tell them apart.
QByteArray headerValue(const std::vector<std::pair<QByteArray, QByteArray>>& headers,
                       const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Any method besides these three, such as PUT or DELETE, becomes the one name OTHER.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Post:
        return "POST";
    default:
        return "OTHER";
    }
}

// Decides the form of an error answer, not access: "/api/x" and "/unit/api/x" count as API paths,
// "/api" without the closing slash does not.
bool isApi(const QString& path) {
    return path.startsWith(u"/api/") || path.contains(u"/api/");
}

} // namespace

WebServer::WebServer(const RouteTable& routes, Sessions* sessions, QObject* parent)
    : QAbstractHttpServer(parent), m_routes(routes), m_sessions(sessions) {}

std::optional<quint16> WebServer::start(const QHostAddress& address, quint16 port,
                                        const std::optional<QSslConfiguration>& tls, QString& error) {
    auto* server = new GuardedTcpServer(tls, this);
    if (!server->listen(address, port)) {
        // The text has to be copied out before the server that holds it is deleted.
        error = server->errorString();
        delete server;
        return std::nullopt;
    }
    m_secure = tls.has_value();
    bind(server);
    // When port 0 was asked for, this is the number the system picked.
    return server->serverPort();
}

WebResponse WebServer::answer(const QByteArray& method, const QByteArray& target,
                              const std::vector<std::pair<QByteArray, QByteArray>>& headers,
                              const QByteArray& body, const QHostAddress& peer) {
    qsizetype headerBytes = 0;
    // Each header is charged 4 bytes beyond its name and value: "Host" with "a.example" counts 4 +
    // 9 + 4 = 17. The sum is tested before the cookie or the body is parsed.
    for (const auto& [key, value] : headers)
        headerBytes += key.size() + value.size() + 4;
    if (headerBytes > kMaxHeaderBytes)
        return WebResponse::error(431, QStringLiteral("the request's header lines are too long"), false);
    ParsedRequest parsed = parseRequest(method, target, headerValue(headers, "Cookie"),
                                        headerValue(headers, "Content-Type"), body);
    // There is no parsed path yet when parsing fails, so the form of the error is chosen from the
    // raw target.
    if (!parsed.request)
        return WebResponse::error(parsed.error.status, parsed.error.message,
                                  isApi(QString::fromLatin1(target)));
    WebRequest& request = *parsed.request;
    request.peer = peer;
    // Tells a path that exists under another method (405) from one that does not exist at all
    // (404).
    bool pathKnown = false;
    const RouteTable::Route* route = m_routes.find(request.method, request.path, &pathKnown);
    if (!route)
        return pathKnown ? WebResponse::error(405, QStringLiteral("method not allowed"), isApi(request.path))
                         : WebResponse::error(404, QStringLiteral("no such page"), isApi(request.path));
    if (m_sessions) {
        // Looked up for open routes as well, so their handlers also learn who is signed in. An
        // empty user means nobody is.
        request.user = m_sessions->user(request.cookie(kSessionCookie)).value_or(QString());
        if (route->access == Access::Session && request.user.isEmpty()) {
            if (isApi(request.path)) return WebResponse::error(401, QStringLiteral("sign in first"), true);
            return WebResponse::redirect("/login");
        }
    }
    // A form is only taken from a page of ours: a browser sends the origin of the page.
    if (request.method == "POST") {
        const QByteArray origin = headerValue(headers, "Origin");
        const QByteArray host = headerValue(headers, "Host");
        if (!origin.isEmpty() && origin != (m_secure ? "https://" : "http://") + host)
            return WebResponse::error(403, QStringLiteral("the form came from another site"), false);
    }
    return route->handler(request);
}

bool WebServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    GuardedTcpServer::requestArrived(socket);
    const QByteArray method = methodName(request.method());
    const QUrl url = request.url();
    // The fully encoded forms are plain ASCII, so toLatin1() loses nothing and percent escapes
    // stay as they are. hasQuery() keeps "/x?" different from "/x".
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    for (const auto& [key, value] : request.headers())
        headers.emplace_back(key, value);
    const WebResponse response = answer(method, target, headers, request.body(), request.remoteAddress());

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    responder.writeHeader("Content-Type", response.contentType);
    // Also for HEAD this is the length of the full body, although the body itself is left out
    // below: HTTP lets a HEAD answer name the length GET would have.
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    for (const auto& [key, value] : securityHeaders())
        responder.writeHeader(key, value);
    if (m_secure) responder.writeHeader("Strict-Transport-Security", "max-age=31536000");
    for (const auto& [key, value] : response.headers)
        responder.writeHeader(key, value);
    responder.writeBody(method == "HEAD" ? QByteArray() : response.body);
    return true;
}

// Qt calls this when handleRequest returns false. handleRequest returns true after answering,
// unknown paths included, but the base class requires the method.
void WebServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    socket->abort();
}

} // namespace tovrel::web
