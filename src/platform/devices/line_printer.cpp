/*
 * Sends a finished report to the configured target and turns any failure into one user message
 * through notPrinted; an empty string means success. copyFile turns away an unset target, reads
 * the whole report, then branches on the target kind. Devices and plain files get the bytes
 * through writeTo, while a queue gets the file's path through the lp command.
 */
#include "platform/devices/line_printer.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace tovrel {
namespace {

constexpr int kQueueTimeoutMs = 30000;

QString notPrinted(const QString& why) {
    return QStringLiteral("프린터(LPT1)로 출력하지 못했습니다.\n%1").arg(why);
}

// A device is written as it stands (never created or truncated: it is not a file); a plain
// file is replaced by the copy.
QString writeTo(const QString& destination, const QByteArray& bytes, bool device) {
    QFile out(destination);
    const QIODevice::OpenMode mode =
        device ? QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered
               : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!out.open(mode)) return notPrinted(QStringLiteral("%1: %2").arg(destination, out.errorString()));
    // A short write counts as failure, and flush brings out errors that a buffered plain file
    // would otherwise hold back until it closes.
    if (out.write(bytes) != bytes.size() || !out.flush())
        return notPrinted(QStringLiteral("%1: %2").arg(destination, out.errorString()));
    return {};
}

} // namespace

QString LinePrinter::copyFile(const QString& path) const {
    if (m_target.kind == LinePrinterTarget::Kind::Unset || m_target.target.isEmpty())
        return notPrinted(QStringLiteral("설정 파일에 프린터(LPT1)가 정해져 있지 않습니다 ([printer] lpt)."));
    QFile in(path);
    // Checked before a target is touched: a report that cannot be opened leaves a plain-file
    // target untruncated and starts no lp.
    if (!in.open(QIODevice::ReadOnly))
        return notPrinted(QStringLiteral("%1: %2").arg(path, in.errorString()));
    const QByteArray bytes = in.readAll();
    switch (m_target.kind) {
    case LinePrinterTarget::Kind::Device:
        return writeTo(m_target.target, bytes, true);
    case LinePrinterTarget::Kind::File:
        return writeTo(m_target.target, bytes, false);
    case LinePrinterTarget::Kind::Queue: {
        // The queue and the file travel as arguments of their own: no shell reads them.
        QProcess lp;
        lp.start(QStringLiteral("lp"),
                 {QStringLiteral("-d"), m_target.target, QStringLiteral("-o"), QStringLiteral("raw"),
                  QStringLiteral("--"), QFileInfo(path).absoluteFilePath()});
        if (!lp.waitForStarted()) return notPrinted(QStringLiteral("lp: %1").arg(lp.errorString()));
        if (!lp.waitForFinished(kQueueTimeoutMs)) {
            // Killing and then waiting lets the child end before lp is destroyed.
            lp.kill();
            lp.waitForFinished();
            return notPrinted(QStringLiteral("lp -d %1: 응답이 없습니다.").arg(m_target.target));
        }
        // The exit code means something only after a normal exit; zero says lp took the job, not
        // that paper came out.
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            return notPrinted(
                QStringLiteral("lp -d %1: %2")
                    .arg(m_target.target, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
        return {};
    }
    case LinePrinterTarget::Kind::Unset:
        break;
    }
    return {};
}

} // namespace tovrel
