/*
 * Serves the plant's pages over HTTP until a signal stops the process. The command line is checked
 * first, so a wrong option ends the command before the work folder is looked at or an application
 * object exists. Then the plant, the routes over it and the server over the routes are built in
 * that order, and the event loop runs until the signal handler quits it.
 */
#include "app/commands.h"
#include "app/console_dialogs.h"
#include "app/os_signals.h"
#include "app/served_plant.h"

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "web/plant_routes.h"
#include "web/route_table.h"
#include "web/web_server.h"

#include <QApplication>
#include <QHostAddress>
#include <cstdio>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kServeUsage = "usage: tovrel serve [--listen ADDR:PORT]";

// The default: this PC only, like the desktop program.
const QString kDefaultListen = QStringLiteral("127.0.0.1:8470");

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// "ADDR:PORT", "[v6]:PORT"; the port 1-65535.
ListenAddress parseListen(const QString& text) {
    // The last colon splits off the port, since an IPv6 address has colons of its own:
    // "[::1]:8470" splits at index 5, and the brackets are then cut from the host to leave "::1".
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) throw UsageError("--listen needs ADDR:PORT, e.g. 127.0.0.1:8470");
    QString host = text.first(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.sliced(1, host.size() - 2);
    bool ok = false;
    const uint port = text.sliced(colon + 1).toUInt(&ok);
    ListenAddress listen{QHostAddress(host), static_cast<quint16>(port)};
    // The range is checked on the wide value, not on listen.port: 70000 cast to quint16 would be
    // 4464 and look like a usable port. QHostAddress does no name lookup, so the host has to be
    // numeric.
    if (listen.address.isNull() || !ok || port == 0 || port > 65535)
        throw UsageError(QStringLiteral("--listen needs ADDR:PORT with a numeric address, not \"%1\"")
                             .arg(text)
                             .toStdString());
    return listen;
}

} // namespace

// The read-only web view of the plant: the day's pages and their JSON API, until stopped.
int runServeCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    QString listenText = takeOption(args, QStringLiteral("--listen"));
    if (listenText.isEmpty()) listenText = kDefaultListen;
    expectNoMoreArguments(args);
    const ListenAddress listen = parseListen(listenText);
    if (!listen.address.isLoopback())
        throw UsageError(QStringLiteral("serve on %1 needs TLS (web_tls_certificate and web_tls_key in the "
                                        "settings) and at least one account (tovrel serve user add NAME); "
                                        "without them it serves only on 127.0.0.1")
                             .arg(listenText)
                             .toStdString());
    requireWorkFolder(inv);

    // The charts and reports draw through the widget layer, offscreen on a server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set by now.
    QApplication app(argc, argv);
    SystemClock clock;
    ConsoleDialogs dialogs;
    SeededRandom random(inv.seedGiven ? inv.seed : freshSeed());
    ServedPlant plant(inv.workdir, dialogs, clock, random);

    web::RouteTable routes;
    web::addPlantRoutes(routes, plant);
    web::WebServer server(routes, nullptr);
    QString error;
    const std::optional<quint16> port = server.start(listen.address, listen.port, std::nullopt, error);
    if (!port)
        throw std::runtime_error(
            QStringLiteral("cannot listen on %1: %2").arg(listenText, error).toStdString());
    OsSignals stopSignals([] { QCoreApplication::quit(); });
    std::fprintf(stdout, "serving %s on http://%s:%u/\n", inv.workdir.toUtf8().constData(),
                 listen.address.toString().toUtf8().constData(), *port);
    // Output to a pipe or a file is buffered and exec returns only at the end, so the address line
    // is pushed out here.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace tovrel
