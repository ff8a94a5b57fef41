/*
 * Checks how the published version number is fetched and parsed, from an HTTP server, file
 * addresses, Windows paths and relative paths. The common rule is that whatever goes wrong comes
 * out as 0.0, and within a bounded time. The HTTP side is a small responder in the test's own
 * thread, so it can answer just while publishedVersion lets that thread's events run. File cases
 * read from a temporary work folder whose drives/c subfolder takes the place of drive C.
 */
#include "shell/update_source.h"

#include "platform/paths/drive_map.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace std::chrono_literals;

namespace {

// Opens with a comment line and uses CR LF, so the parser has to cope with both before it reaches
// the section.
const QByteArray kPublished = "; published for the plant stations\r\n[tovrel.exe]\r\nVersion=1.50\r\n";

// A tiny HTTP responder: one canned answer per request, or none at all (a server that
// accepts and never answers).
class TinyHttpServer : public QObject {
public:
    // status is what follows "HTTP/1.1 ", such as "404 Not Found". With answers false a request is
    // still recorded, but the client is left waiting on an open connection.
    TinyHttpServer(QByteArray status, QByteArray body, bool answers = true)
        : m_status(std::move(status)), m_body(std::move(body)), m_answers(answers) {
        // No port is given, so the system picks a free one; url() reads it back.
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, &TinyHttpServer::accept);
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    const QByteArrayList& requestLines() const { return m_requestLines; }

private:
    void accept() {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // The socket belongs to m_server at first; from here on it is freed together with the
            // responder.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }
    // A request may arrive in pieces, so the bytes are gathered per socket until the empty line
    // that ends the header.
    void read(QTcpSocket* socket) {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        // Recorded before the silent case returns, which lets silentServerTimesOut see that its
        // request came through.
        m_requestLines.append(request.left(request.indexOf("\r\n")));
        if (!m_answers) return;
        socket->write("HTTP/1.1 " + m_status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        // Closes once the written bytes have gone out, as the Connection header announced.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_status;
    QByteArray m_body;
    bool m_answers;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QByteArrayList m_requestLines;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestUpdateSource : public QObject {
    Q_OBJECT
private slots:
    void parsesThePublishedFormat_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<double>("expected");
        QTest::newRow("published") << kPublished << 1.5;
        QTest::newRow("blanks and case") << QByteArray("[TOVREL.EXE]\nversion = 2.0 \n") << 2.0;
        QTest::newRow("quoted") << QByteArray("[tovrel.exe]\nVersion=\"1.75\"\n") << 1.75;
        QTest::newRow("other program only") << QByteArray("[appupdate.exe]\nVersion=3\n") << 0.0;
        QTest::newRow("no version key") << QByteArray("[tovrel.exe]\nBuild=7\n") << 0.0;
        QTest::newRow("not a number") << QByteArray("[tovrel.exe]\nVersion=v1.5\n") << 0.0;
        // The number is read with a decimal point, whatever the locale; 1,5 must become neither
        // 1.5 nor 1.
        QTest::newRow("decimal comma") << QByteArray("[tovrel.exe]\nVersion=1,5\n") << 0.0;
        QTest::newRow("negative") << QByteArray("[tovrel.exe]\nVersion=-1\n") << 0.0;
        // Qt's own number conversion accepts "inf", so a successful conversion is not enough to
        // accept a value.
        QTest::newRow("infinite") << QByteArray("[tovrel.exe]\nVersion=inf\n") << 0.0;
        QTest::newRow("an HTML page") << QByteArray("<html><body>Not here</body></html>") << 0.0;
        QTest::newRow("empty") << QByteArray() << 0.0;
    }
    void parsesThePublishedFormat() {
        QFETCH(QByteArray, bytes);
        QFETCH(double, expected);
        QCOMPARE(parsePublishedVersion(bytes, "tovrel.exe"), expected);
    }

    void readsOverHttp() {
        TinyHttpServer server("200 OK", kPublished);
        PublishedVersionSource source(m_drives);
        QCOMPARE(source.publishedVersion(server.url("/updates/version.ini"), "N", "tovrel.exe"), 1.5);
        // Exactly one request, with the path unchanged.
        QCOMPARE(server.requestLines(), QByteArrayList{"GET /updates/version.ini HTTP/1.1"});
    }

    void httpFailuresReportNothing_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        // The body is a valid version file, so a result of 0 shows that the status decides and the
        // body is not used.
        QTest::newRow("not found") << QByteArray("404 Not Found") << kPublished;
        QTest::newRow("server error") << QByteArray("500 Internal Server Error") << kPublished;
        QTest::newRow("unparseable") << QByteArray("200 OK") << QByteArray("Version: 1.5");
    }
    void httpFailuresReportNothing() {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        TinyHttpServer server(status, body);
        PublishedVersionSource source(m_drives);
        QCOMPARE(source.publishedVersion(server.url("/v.ini"), "N", "tovrel.exe"), 0.0);
    }

    void silentServerTimesOut() {
        TinyHttpServer server("200 OK", kPublished, false);
        // Far below the limit of 2000 ms checked further down, which leaves room for a slow
        // machine and is still shorter than the default timeout.
        PublishedVersionSource source(m_drives, 300ms);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(source.publishedVersion(server.url("/v.ini"), "N", "tovrel.exe"), 0.0);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        // The request did arrive, so the 0.0 comes from waiting in vain and not from a failed
        // connection.
        QCOMPARE(server.requestLines().size(), 1);
    }

    void closedPortFailsAtOnce() {
        quint16 port = 0;
        {
            // Borrows a free port and gives it up at the end of the block, so nothing listens on
            // it when the source tries it.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        PublishedVersionSource source(m_drives); // the full 3 s timeout: it must not be reached
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(source.publishedVersion(QString("http://127.0.0.1:%1/v.ini").arg(port), "N", "tovrel.exe"),
                 0.0);
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void readsFilesAndPaths_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<double>("expected");
        const QString file = m_work.filePath("published/version.ini");
        QTest::newRow("file: address") << QUrl::fromLocalFile(file).toString() << 1.5;
        // Resolves to drives/c/updates/version.ini in the work folder although the case differs.
        QTest::newRow("file: address of a drive") << "file:///c:/Updates/VERSION.INI" << 1.5;
        QTest::newRow("local path") << file << 1.5;
        QTest::newRow("Windows path") << "C:\\updates\\version.ini" << 1.5;
        // Backslashes separate folders here too, and the path starts from the work folder.
        QTest::newRow("relative to the working folder") << "published\\version.ini" << 1.5;
        QTest::newRow("missing file") << "c:\\updates\\none.ini" << 0.0;
        QTest::newRow("empty address") << "" << 0.0;
        QTest::newRow("blank address") << "   " << 0.0;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/version.ini" << 0.0;
    }
    void readsFilesAndPaths() {
        QFETCH(QString, address);
        QFETCH(double, expected);
        // Both files exist for each row, so the address alone decides between 1.5 and 0.0.
        writeFile(m_work.filePath("published/version.ini"), kPublished);
        writeFile(m_work.filePath("drives/c/updates/version.ini"), kPublished);
        PublishedVersionSource source(m_drives);
        QCOMPARE(source.publishedVersion(address, "N", "tovrel.exe"), expected);
    }

    void onlyNumericVersionsAndTheNamedProgram() {
        writeFile(m_work.filePath("published/version.ini"), kPublished);
        PublishedVersionSource source(m_drives);
        // The file is valid and names the program; the version type "D" alone makes the result 0.
        QCOMPARE(source.publishedVersion("published/version.ini", "D", "tovrel.exe"), 0.0);
        QCOMPARE(source.publishedVersion("published/version.ini", "N", "other.exe"), 0.0);
    }

private:
    QTemporaryDir m_work;
    // Built from m_work's path, so it has to stay declared after m_work.
    DriveMap m_drives{WorkFolder(m_work.path())};
};

QTEST_GUILESS_MAIN(TestUpdateSource)
#include "tst_update_source.moc"
