#pragma once

#include "web/route_table.h"

namespace tovrel::web {

class Accounts;
class LoginThrottle;
class Sessions;

// Who may sign in: all three set on a server that asks for accounts, all null on one that
// serves the loopback address openly.
struct SiteAccess {
    Sessions* sessions = nullptr;
    const Accounts* accounts = nullptr;
    LoginThrottle* throttle = nullptr;
};

// The routes every server has once: the style sheet and script of the pages, the login page
// and form, the logout.
void addSiteRoutes(RouteTable& routes, const SiteAccess& access);

// A file of the pages compiled into the program ("day.html", "app.js" …).
QByteArray pageFile(const QString& name);

} // namespace tovrel::web
