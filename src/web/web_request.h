#pragma once

#include <QByteArray>
#include <QDate>
#include <QHostAddress>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tovrel::web {

// Limits on what a request may carry; anything longer is refused before it is looked at.
inline constexpr qsizetype kMaxTargetLength = 2048;
inline constexpr qsizetype kMaxValueLength = 256;
inline constexpr int kMaxParameters = 16;
inline constexpr qsizetype kMaxBodyLength = 4096;

// A request as the routes see it: the method, the decoded path and the decoded, checked
// query or form values. Nothing of it has reached a file, a statement or a command.
struct WebRequest {
    QByteArray method; // "GET", "POST", "HEAD"
    QString path;
    std::vector<std::pair<QString, QString>> parameters; // query, then the form body
    std::vector<std::pair<QByteArray, QByteArray>> cookies;
    QHostAddress peer;
    QString user; // the signed-in account; empty on a server without accounts

    // The value of a parameter; nullopt when it is absent.
    std::optional<QString> parameter(const QString& name) const;
    QByteArray cookie(const QByteArray& name) const;
};

// Why a request was refused: the status and the message the client is shown.
struct RequestError {
    int status = 400;
    QString message;
};

struct ParsedRequest {
    std::optional<WebRequest> request;
    RequestError error;
};

// The request from what the HTTP layer read: the request target (path and query as sent,
// still percent-encoded), the Cookie header and, for a form post, the body. Every value is
// checked: printable UTF-8 after decoding, no control characters, within the limits above,
// no parameter twice; the path must be absolute and hold no "." or ".." segment.
ParsedRequest parseRequest(const QByteArray& method, const QByteArray& target, const QByteArray& cookieHeader,
                           const QByteArray& contentType, const QByteArray& body);

// "yyyy.mm.dd" (also "yyyy-mm-dd"), a real day; nullopt for anything else.
std::optional<QDate> parseDay(const QString& text);
// A mixing unit: "1" or "2".
std::optional<int> parseUnit(const QString& text);

} // namespace tovrel::web
