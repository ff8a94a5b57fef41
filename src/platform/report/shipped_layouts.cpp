/*
 * Copies the layouts built into the program as Qt resources to the working folder's super1\print,
 * one file per name. The first failure throws and leaves the layouts written before it in place,
 * and a later call passes over those and goes on with the rest.
 */
#include "platform/report/shipped_layouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace tovrel::report {

const QStringList& shippedLayoutNames() {
    // Each name serves twice, as the resource name and as the file name of the copy, so a new
    // entry needs a resource :/report/NAME.xml.
    static const QStringList names{QStringLiteral("SUPPRT"),   QStringLiteral("ASUPPRT"),
                                   QStringLiteral("SUPPRT1"),  QStringLiteral("OCHAPRT"),
                                   QStringLiteral("ASUPPRT2"), QStringLiteral("SUPPRT2")};
    return names;
}

QStringList installShippedLayouts(const WorkFolder& work) {
    const QString folder = work.path(u"super1\\print");
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("the layout folder %1 cannot be made").arg(folder).toStdString());
    QStringList written;
    for (const QString& name : shippedLayoutNames()) {
        const QString target = work.path(QStringLiteral("super1\\print\\%1.xml").arg(name));
        if (QFileInfo::exists(target)) continue;
        QFile source(QStringLiteral(":/report/%1.xml").arg(name));
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("the shipped layout %1 is missing").arg(name).toStdString());
        const QByteArray bytes = source.readAll();
        QFile out(target);
        // write() may only fill a buffer, so flush() is part of the test: a write that fails on
        // the disk shows up here, before the file is listed as written.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() ||
            !out.flush()) {
            out.remove();
            throw std::runtime_error(
                QStringLiteral("the layout %1 cannot be written").arg(target).toStdString());
        }
        written.append(target);
    }
    return written;
}

} // namespace tovrel::report
