/*
 * Sets up and controls a private PostgreSQL cluster through its command-line tools. The
 * constructor finds the binaries, hands the folder to the postgres user when running as root,
 * creates the cluster and starts it; the first step that fails leaves its message as the error and
 * ends the sequence. Each command goes through one runner that returns an empty string on success.
 */
#include "support/own_postgres.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QVersionNumber>
#include <unistd.h>

namespace tovrel::test {
namespace {

QString newestPostgresBin() {
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as version numbers, since as text "9.6" would sort after "16".
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) < QVersionNumber::fromString(b);
    });
    // Newest first; a version folder without an executable pg_ctl is passed over for the next
    // older one.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable()) return bin;
    }
    return {};
}

int freePort() {
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, which frees the port for the
    // server; 0 means none was found.
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

} // namespace

OwnPostgresServer::OwnPostgresServer() {
    m_bin = newestPostgresBin();
    if (m_bin.isEmpty() || !m_folder.isValid()) {
        m_error = QStringLiteral("PostgreSQL is not installed");
        return;
    }
    m_data = m_folder.filePath(QStringLiteral("db"));
    // Must come before initdb, which as root is run as the postgres user and writes into this
    // folder.
    if (::geteuid() == 0 && !run({"chown", "postgres", m_folder.path()}).isEmpty()) {
        m_error = QStringLiteral("the postgres user cannot own the cluster's folder");
        return;
    }
    m_server = {QStringLiteral("127.0.0.1"), freePort(),
                QStringLiteral("tovrel"),    QStringLiteral("unused"),
                QStringLiteral("postgres"),  QStringLiteral("postgres")};
    m_error = run({m_bin + "/initdb", "-D", m_data, "-U", "tovrel", "-A", "trust", "-E", "UTF8",
                   "--locale=C.UTF-8", "-N"});
    if (m_error.isEmpty()) m_error = start();
}

OwnPostgresServer::~OwnPostgresServer() {
    // The data path is still empty when the constructor gave up early. The stop runs before the
    // members are destroyed, so the server ends before its folder is removed.
    if (!m_data.isEmpty()) run({m_bin + "/pg_ctl", "-D", m_data, "-m", "immediate", "stop"});
}

QString OwnPostgresServer::kill() {
    return run({m_bin + "/pg_ctl", "-D", m_data, "-m", "immediate", "-w", "stop"});
}

QString OwnPostgresServer::start() {
    // The Unix socket goes into the temporary folder too, so no system-wide socket directory is
    // needed.
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off")
                                .arg(m_server.port)
                                .arg(m_folder.path());
    return run(
        {m_bin + "/pg_ctl", "-D", m_data, "-l", m_folder.filePath("log"), "-w", "-o", options, "start"});
}

QString OwnPostgresServer::run(const QStringList& command) const {
    QStringList line = command;
    // Only chown stays with root, as it is what gives the postgres user its access.
    if (::geteuid() == 0 && command.front() != u"chown")
        line = QStringList{"runuser", "-u", "postgres", "--"} + command;
    QProcess process;
    process.setWorkingDirectory(m_folder.path());
    process.start(line.front(), line.mid(1));
    // A program that cannot be started also fails here, as does one still running after 60
    // seconds.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return line.join(u' ') + QStringLiteral(": ") +
               QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

} // namespace tovrel::test
