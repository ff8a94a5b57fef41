#include "cli/commands.h"
#include "cli/console_dialogs.h"
#include "cli/head_office_site.h"
#include "cli/headless_qc.h"
#include "cli/os_signals.h"
#include "cli/served_plant.h"
#include "cli/terminal_password.h"

#include "platform/core/clock.h"
#include "web/accounts.h"
#include "web/login_throttle.h"
#include "web/plant_routes.h"
#include "web/route_table.h"
#include "web/sessions.h"
#include "web/site_routes.h"
#include "web/web_server.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <cstdio>
#include <stdexcept>

namespace tovrel {
namespace {

const char* const kServeUsage = "usage: tovrel serve [--listen ADDR:PORT] [--head-office]\n"
                                "       tovrel serve user add|remove NAME\n"
                                "       tovrel serve user list";

// The default: this PC only, like the desktop program.
const QString kDefaultListen = QStringLiteral("127.0.0.1:8470");

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// "ADDR:PORT", "[v6]:PORT"; port 0 takes a free one (it is printed at the start).
ListenAddress parseListen(const QString& text) {
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0) throw UsageError("--listen needs ADDR:PORT, e.g. 127.0.0.1:8470");
    QString host = text.first(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.sliced(1, host.size() - 2);
    bool ok = false;
    const uint port = text.sliced(colon + 1).toUInt(&ok);
    ListenAddress listen{QHostAddress(host), static_cast<quint16>(port)};
    if (listen.address.isNull() || !ok || port > 65535)
        throw UsageError(QStringLiteral("--listen needs ADDR:PORT with a numeric address, not \"%1\"")
                             .arg(text)
                             .toStdString());
    return listen;
}

// The accounts file of the settings, read; throws with a clear text when it is unusable.
web::Accounts loadAccounts(const QString& path) {
    QString error;
    std::optional<web::Accounts> accounts = web::Accounts::load(path, error);
    if (!accounts) throw std::runtime_error(error.toStdString());
    return std::move(*accounts);
}

// "serve user add|remove|list": the accounts of the web view. A password is read from the
// terminal (twice) or from standard input and goes nowhere but into its hash.
int runUserCommand(QStringList args, const Invocation& inv) {
    if (args.isEmpty()) throw UsageError(kServeUsage);
    const QString action = args.takeFirst();
    if (action != u"add" && action != u"remove" && action != u"list") throw UsageError(kServeUsage);
    QString name;
    if (action != u"list") {
        if (args.isEmpty()) throw UsageError(kServeUsage);
        name = args.takeFirst();
        if (!web::Accounts::validName(name))
            throw UsageError("an account name is 1-32 letters, digits, '.', '_' or '-'");
    }
    expectNoMoreArguments(args);
    requireWorkFolder(inv);
    const Settings& settings = inv.settings;
    const QString path = settings.absolutePath(settings.web.accounts);
    web::Accounts accounts = loadAccounts(path);
    if (action == u"list") {
        for (const QString& known : accounts.names())
            std::fprintf(stdout, "%s\n", known.toUtf8().constData());
        return 0;
    }
    if (action == u"remove") {
        if (!accounts.remove(name))
            throw std::runtime_error(QStringLiteral("no account \"%1\"").arg(name).toStdString());
    } else {
        std::optional<QByteArray> password = readPassword(QStringLiteral("password for %1: ").arg(name));
        if (!password) throw std::runtime_error("no password given");
        if (password->size() < web::kMinPasswordLength)
            throw std::runtime_error(QStringLiteral("a password needs at least %1 characters")
                                         .arg(web::kMinPasswordLength)
                                         .toStdString());
        if (inputIsTerminal()) {
            const std::optional<QByteArray> again = readPassword(QStringLiteral("the same again: "));
            if (!again || *again != *password)
                throw std::runtime_error("the two passwords differ; nothing changed");
        }
        if (!accounts.set(name, *password)) throw std::runtime_error("the password could not be hashed");
        password->fill('\0');
    }
    if (const QString failure = accounts.save(path); !failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    std::fprintf(stdout, "%s %s\n",
                 action == u"add" ? "account set:" : "account removed:", name.toUtf8().constData());
    return 0;
}

// The certificate and key of the settings as a server's TLS configuration; nullopt when
// neither is set. Throws with a clear text when they are set but cannot be used.
std::optional<QSslConfiguration> tlsOf(const Settings& settings) {
    const WebSettings& web = settings.web;
    if (web.certificate.isEmpty() && web.key.isEmpty()) return std::nullopt;
    const auto read = [&settings](const QString& file, const char* what) {
        QFile in(settings.absolutePath(file));
        if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("the TLS %1 (web %1 in the settings) cannot be read: %2")
                                         .arg(QLatin1String(what), in.fileName())
                                         .toStdString());
        return in.readAll();
    };
    const QList<QSslCertificate> chain =
        QSslCertificate::fromData(read(web.certificate, "certificate"), QSsl::Pem);
    const QByteArray keyText = read(web.key, "key");
    QSslKey usedKey(keyText, QSsl::Rsa, QSsl::Pem);
    if (usedKey.isNull()) usedKey = QSslKey(keyText, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty()) throw std::runtime_error("the TLS certificate holds no PEM certificate");
    if (usedKey.isNull()) throw std::runtime_error("the TLS key is no PEM RSA or EC private key");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(usedKey);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

} // namespace

// The read-only web view of the plant: the day's pages and their JSON API, until stopped.
int runServeCommand(int argc, char* argv[], const Invocation& inv) {
    QStringList args = inv.args;
    if (!args.isEmpty() && args.first() == u"user") {
        args.removeFirst();
        return runUserCommand(args, inv);
    }
    QString listenText = takeOption(args, QStringLiteral("--listen"));
    const bool headOffice = takeFlag(args, QStringLiteral("--head-office"));
    if (listenText.isEmpty()) listenText = kDefaultListen;
    expectNoMoreArguments(args);
    const ListenAddress listen = parseListen(listenText);
    // The charts and reports draw through the widget layer, offscreen on a server; the
    // TLS backend wants the application object too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    requireWorkFolder(inv);
    const Settings& settings = inv.settings;
    const std::optional<QSslConfiguration> tls = tlsOf(settings);
    const web::Accounts accounts = loadAccounts(settings.absolutePath(settings.web.accounts));
    // On this PC alone it serves openly, like the desktop program; anywhere else only over
    // TLS to signed-in accounts. With both configured, the loopback address asks too.
    const bool signIn = tls && !accounts.empty();
    if (!listen.address.isLoopback() && !signIn)
        throw UsageError(
            QStringLiteral("serve on %1 needs TLS (certificate and key in [web] of the settings) "
                           "and at least one account (tovrel serve user add NAME); without them "
                           "it serves only on the loopback address, e.g. 127.0.0.1:8470")
                .arg(listenText)
                .toStdString());

    SystemClock clock;
    ConsoleDialogs dialogs;
    // One plant, or at the head office every plant it receives.
    std::unique_ptr<ServedPlant> plant;
    std::unique_ptr<HeadOfficeSite> office;
    if (headOffice)
        office = std::make_unique<HeadOfficeSite>(inv.workdir, inv.settings, dialogs, clock);
    else
        plant = std::make_unique<ServedPlant>(inv.workdir, inv.settings, dialogs, clock);

    web::Sessions sessions(clock);
    web::LoginThrottle throttle(clock);
    web::RouteTable routes;
    web::addSiteRoutes(routes, signIn ? web::SiteAccess{&sessions, &accounts, &throttle} : web::SiteAccess{});
    if (office)
        office->addRoutes(routes);
    else
        web::addPlantRoutes(routes, *plant);
    web::WebServer server(routes, signIn ? &sessions : nullptr);
    QString error;
    const std::optional<quint16> port =
        server.start(listen.address, listen.port, signIn ? tls : std::nullopt, error);
    if (!port)
        throw std::runtime_error(
            QStringLiteral("cannot listen on %1: %2").arg(listenText, error).toStdString());
    OsSignals stopSignals([] { QCoreApplication::quit(); });
    const QString host = listen.address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QLatin1Char('[') + listen.address.toString() + QLatin1Char(']')
                             : listen.address.toString();
    std::fprintf(stdout, "serving %s on %s://%s:%u/%s\n", inv.workdir.toUtf8().constData(),
                 signIn ? "https" : "http", host.toUtf8().constData(), *port, signIn ? " (accounts)" : "");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace tovrel
