/*
 * Runs the program's serve command as a child process and talks to it over plain or TLS sockets.
 * The constructor reads the child's output until the serving line reveals scheme and port, which
 * the tests then pass to the request functions. An exchange collects bytes and tries to parse them
 * after each read, until the answer is whole, the connection ends or time runs out. All waits
 * block with a limit, so no running event loop is needed.
 */
#include "support/serve_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>

namespace tovrel::test {

ServeProcess::ServeProcess(const QString& workdir, const QStringList& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOVREL_DIALOGS", "console");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    m_process.setProcessEnvironment(env);
    // With both streams merged, the serving line is found on either one, and error texts land in
    // the same output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{"--workdir", workdir, "serve"};
    if (!extra.contains(QStringLiteral("--listen")))
        arguments << "--listen"
                  << "127.0.0.1:0";
    m_process.start(QStringLiteral(TOVREL_BINARY), arguments + extra);
    static const QRegularExpression serving(
        QStringLiteral("serving .* on (https?)://127\\.0\\.0\\.1:(\\d+)/"));
    const QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(200);
        m_output += QString::fromUtf8(m_process.readAll());
        if (const QRegularExpressionMatch match = serving.match(m_output); match.hasMatch()) {
            m_https = match.captured(1) == u"https";
            m_port = static_cast<quint16>(match.captured(2).toUInt());
            return;
        }
    }
    // Picks up what the child wrote just before it ended. The port stays 0 here, after an early
    // exit as well as after 30 seconds without a serving line.
    m_output += QString::fromUtf8(m_process.readAll());
}

ServeProcess::~ServeProcess() {
    if (m_process.state() == QProcess::NotRunning) return;
    // The server gets 10 seconds to shut down by itself before it is killed; the last wait
    // collects the killed process and returns at once if it has already finished.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) m_process.kill();
    m_process.waitForFinished(2000);
}

QString ServeProcess::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_https ? "https" : "http").arg(m_port);
}

bool addTlsSettings(const QString& workdir) {
    QProcess openssl;
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                   "-keyout", workdir + "/web.key", "-out", workdir + "/web.crt"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return false;
    QFile ini(workdir + "/tovrel.ini");
    if (!ini.open(QIODevice::Append)) return false;
    // The leading newline keeps the section header on a line of its own even if the file does not
    // end with one.
    return ini.write("\n[web]\ncertificate=web.crt\nkey=web.key\n") > 0;
}

QByteArray HttpAnswer::header(const QByteArray& name) const {
    // The first of several headers with the same name wins; a missing header and an empty one both
    // give an empty value.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

namespace {

// The answer in `data` once it is whole (its head and Content-Length bytes of body).
bool parseAnswer(const QByteArray& data, HttpAnswer& answer) {
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0) return false;
    const QList<QByteArray> lines = data.first(end).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    // For "HTTP/1.1 200 OK" the second word gives 200; a line without one gives 0.
    answer.status = status.value(1).toInt();
    answer.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            answer.headers.append({lines[i].first(colon).trimmed(), lines[i].sliced(colon + 1).trimmed()});
    }
    const qsizetype length = answer.header("Content-Length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with the head ending at 100 and a length of 20, 124
    // bytes are needed. Without a Content-Length the length is 0, so the answer is whole once its
    // head is.
    if (data.size() - end - 4 < length) return false;
    answer.body = data.sliced(end + 4, length);
    return true;
}

} // namespace

HttpAnswer exchange(quint16 port, const QByteArray& request, bool tls, int timeoutMs) {
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto* ssl = new QSslSocket;
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        // Ownership passes on before the handshake is awaited, so the early return frees the
        // socket too.
        socket.reset(ssl);
        if (!ssl->waitForEncrypted(timeoutMs)) return {};
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket->waitForConnected(timeoutMs)) return {};
    }
    socket->write(request);
    socket->flush();
    QByteArray data;
    HttpAnswer answer;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Bytes already buffered are taken without waiting, as no further signal may come for
        // them. A silent 100 ms ends the loop only if the connection is gone as well.
        if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(100) &&
            socket->state() != QAbstractSocket::ConnectedState)
            break;
        data += socket->readAll();
        if (parseAnswer(data, answer)) return answer;
    }
    data += socket->readAll();
    if (parseAnswer(data, answer)) return answer;
    // An incomplete answer may already have its status filled in, so an empty one is returned to
    // keep status 0 as the mark of failure.
    return {};
}

HttpAnswer get(quint16 port, const QByteArray& target, const QByteArray& headers, bool tls) {
    return exchange(
        port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n",
        tls);
}

} // namespace tovrel::test
