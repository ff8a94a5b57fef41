/*
 * Fetches the published version file over HTTP or from disk and reads one version number from it.
 * publishedVersion picks the route from the form of the address, and both routes hand their bytes
 * to parsePublishedVersion. Failures travel as an empty byte array, which parses to 0, so callers
 * see one single "nothing published" answer.
 */
#include "shell/update_source.h"

#include "platform/paths/drive_map.h"
#include "shell/ini_file.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace tovrel {
namespace {

// A version file is a few lines; anything much larger is not one.
constexpr qint64 kMaxBytes = 64 * 1024;

bool startsWith(const QString& address, QLatin1StringView prefix) {
    return address.startsWith(prefix, Qt::CaseInsensitive);
}

// "file:///c:/x" reads back as "/c:/x" on this system: a drive path all the same.
QString withoutSlashBeforeDrive(const QString& path) {
    static const QRegularExpression drivePath(QStringLiteral("^/[A-Za-z]:"));
    return drivePath.match(path).hasMatch() ? path.mid(1) : path;
}

} // namespace

double parsePublishedVersion(const QByteArray& bytes, const QString& executable) {
    bool ok = false;
    const double version = IniFile::parse(bytes).value(executable, u"Version").toDouble(&ok);
    return ok && std::isfinite(version) && version > 0 ? version : 0;
}

// The drive map is kept by reference and must outlive this object; do not pass a temporary.
PublishedVersionSource::PublishedVersionSource(const DriveMap& drives, std::chrono::milliseconds timeout)
    : m_drives(drives), m_timeout(timeout) {}

double PublishedVersionSource::publishedVersion(const QString& address, const QString& versionType,
                                                const QString& executable) {
    if (versionType != u"N") return 0;
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return 0;
    if (startsWith(trimmed, QLatin1StringView("http://")) ||
        startsWith(trimmed, QLatin1StringView("https://")))
        return parsePublishedVersion(download(trimmed), executable);
    if (startsWith(trimmed, QLatin1StringView("file:"))) {
        const QString path = withoutSlashBeforeDrive(QUrl(trimmed).toLocalFile());
        return parsePublishedVersion(readLocal(path), executable);
    }
    // Any other scheme ("ftp://") is not served; a one-letter "scheme" is a drive.
    if (QUrl(trimmed).scheme().size() > 1 && trimmed.contains(QStringLiteral("://"))) return 0;
    return parsePublishedVersion(readLocal(trimmed), executable);
}

QByteArray PublishedVersionSource::download(const QString& address) const {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(address)};
    // This limit restarts whenever data moves, so it catches only a stalled transfer. The
    // single-shot timer below bounds the total time.
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    QNetworkReply* reply = manager.get(request);

    // The start waits here, so a server that trickles bytes must not hold it either.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // abort() also emits finished, which ends the loop, and it sets an error, so an oversized body
    // is dropped whole.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes) reply->abort();
    });
    QTimer::singleShot(m_timeout, reply, &QNetworkReply::abort);
    // A reply that had already finished would not emit the signal again, and the loop would then
    // wait for ever.
    if (!reply->isFinished()) loop.exec();

    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->read(kMaxBytes) : QByteArray();
    delete reply;
    return body;
}

// A longer file is cut at kMaxBytes and its beginning is still parsed, whereas an oversized
// download is discarded.
QByteArray PublishedVersionSource::readLocal(const QString& path) const {
    QFile file(m_drives.local(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(kMaxBytes);
}

} // namespace tovrel
