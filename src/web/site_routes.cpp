/*
 * Serves the style sheet and script, and handles signing in and out. With sessions set, a login
 * passes the throttle, then the account check, and ends in a session cookie and a redirect;
 * without them, the login and logout paths merely redirect to the start page. pageFile supplies
 * the compiled-in files here and for the plant pages.
 */
#include "web/site_routes.h"

#include "web/accounts.h"
#include "web/login_throttle.h"
#include "web/sessions.h"
#include "web/web_server.h"

#include <QFile>
#include <stdexcept>

namespace tovrel::web {
namespace {

const QByteArray kMessageMark = "<!--message-->";

// The login page, with one of our own messages (never text from the request).
WebResponse loginPage(const QString& message, int status = 200) {
    QByteArray page = pageFile(QStringLiteral("login.html"));
    // The message goes into the HTML unescaped, so callers may pass only fixed texts and numbers.
    // An empty message simply removes the mark.
    const QByteArray shown =
        message.isEmpty() ? QByteArray() : "<p class=\"message\" role=\"alert\">" + message.toUtf8() + "</p>";
    page.replace(kMessageMark, shown);
    return WebResponse::html(page, status);
}

// HttpOnly keeps the token from page scripts, Secure limits it to HTTPS and SameSite=Strict to
// requests from the same site. A maxAge of 0 makes the browser delete the cookie.
QByteArray sessionCookie(const QByteArray& token, int maxAge) {
    return kSessionCookie + '=' + token + "; Path=/; Max-Age=" + QByteArray::number(maxAge) +
           "; HttpOnly; Secure; SameSite=Strict";
}

} // namespace

QByteArray pageFile(const QString& name) {
    QFile file(QStringLiteral(":/web/") + name);
    // The names are fixed in the program, so a file that cannot be opened is a build mistake and
    // is thrown, not answered as a 404.
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("a page file is missing: " + name.toStdString());
    return file.readAll();
}

void addSiteRoutes(RouteTable& routes, const SiteAccess& access) {
    const QByteArray css = pageFile(QStringLiteral("app.css"));
    const QByteArray js = pageFile(QStringLiteral("app.js"));
    routes.add("GET", QStringLiteral("/static/app.css"), Access::Open, [css](const WebRequest&) {
        return WebResponse{200, "text/css; charset=utf-8", css, {}};
    });
    routes.add("GET", QStringLiteral("/static/app.js"), Access::Open, [js](const WebRequest&) {
        return WebResponse{200, "text/javascript; charset=utf-8", js, {}};
    });

    // Only `sessions` is tested; the handlers below use the other two pointers unchecked, so all
    // three must be set together.
    if (!access.sessions) {
        // Nobody signs in on an open server.
        for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")})
            routes.add(method, QStringLiteral("/login"), Access::Open,
                       [](const WebRequest&) { return WebResponse::redirect("/"); });
        routes.add("POST", QStringLiteral("/logout"), Access::Open,
                   [](const WebRequest&) { return WebResponse::redirect("/"); });
        return;
    }
    routes.add("GET", QStringLiteral("/login"), Access::Open,
               [](const WebRequest&) { return loginPage({}); });
    // `access` is copied, but it holds bare pointers: the objects behind them must outlive the
    // table.
    routes.add("POST", QStringLiteral("/login"), Access::Open, [access](const WebRequest& request) {
        // Asked before the password is looked at, so a waiting peer costs no verification and its
        // attempts are not counted as further failures.
        if (const int wait = access.throttle->waitSeconds(request.peer); wait > 0) {
            WebResponse response = loginPage(
                QStringLiteral("로그인에 여러 번 실패했습니다. %1초 뒤에 다시 시도하십시오.").arg(wait), 429);
            response.headers.emplace_back("Retry-After", QByteArray::number(wait));
            return response;
        }
        const QString user = request.parameter(QStringLiteral("user")).value_or(QString());
        const QByteArray password =
            request.parameter(QStringLiteral("password")).value_or(QString()).toUtf8();
        // A malformed name, an unknown user and a wrong password get the same answer and count
        // alike, so the reply does not tell which one it was.
        if (!Accounts::validName(user) || !access.accounts->verify(user, password)) {
            access.throttle->failed(request.peer);
            return loginPage(QStringLiteral("사용자 또는 비밀번호가 맞지 않습니다."), 401);
        }
        access.throttle->succeeded(request.peer);
        WebResponse response = WebResponse::redirect("/");
        // The cookie's Max-Age equals the session's lifetime, so browser and server let go of it
        // at about the same time.
        response.headers.emplace_back("Set-Cookie",
                                      sessionCookie(access.sessions->open(user), kSessionSeconds));
        return response;
    });
    routes.add("POST", QStringLiteral("/logout"), Access::Open, [access](const WebRequest& request) {
        // Without a live session this closes nothing, and the cookie is still cleared.
        access.sessions->close(request.cookie(kSessionCookie));
        WebResponse response = WebResponse::redirect("/login");
        response.headers.emplace_back("Set-Cookie", sessionCookie("", 0));
        return response;
    });
}

} // namespace tovrel::web
