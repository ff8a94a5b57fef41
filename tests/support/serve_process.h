#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace tovrel::test {

// A running `tovrel serve` on a working folder, on a free port of 127.0.0.1; stopped (SIGTERM)
// when it goes. `started()` is false when it ended at once (its output says why).
class ServeProcess {
public:
    explicit ServeProcess(const QString& workdir, const QStringList& extra = {});
    ~ServeProcess();
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    bool started() const { return m_port != 0; }
    bool running() const { return m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:PORT" or https with accounts
    QString output() const { return m_output; }

private:
    QProcess m_process;
    quint16 m_port = 0;
    bool m_https = false;
    QString m_output;
};

// A self-signed certificate and its key for 127.0.0.1 made by openssl in the working folder
// and named in [web] of its tovrel.ini; false when openssl could not make them.
bool addTlsSettings(const QString& workdir);

// One answer of the server as it came over the socket.
struct HttpAnswer {
    int status = 0; // 0: the connection closed without an answer
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const;
};

// Sends `request` as it stands (no client tidies it) to 127.0.0.1:port, over TLS when
// `tls` (any certificate taken), and reads the answer until it is whole or the server closes.
HttpAnswer exchange(quint16 port, const QByteArray& request, bool tls = false, int timeoutMs = 15000);
// A plain GET of `target` with optional further header lines ("Cookie: …\r\n").
HttpAnswer get(quint16 port, const QByteArray& target, const QByteArray& headers = {}, bool tls = false);

} // namespace tovrel::test
