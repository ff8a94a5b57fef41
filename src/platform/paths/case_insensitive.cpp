/*
 * Walks a relative path part by part from a base folder, replacing each part with its spelling on
 * disk. Once a part is missing, no later one is looked up and the rest is joined as given.
 */
#include "platform/paths/case_insensitive.h"

#include <QDir>
#include <QFileInfo>

namespace tovrel {
namespace {

QString existingSpelling(const QString& folder, const QString& part) {
    const QString exact = folder + u'/' + part;
    if (QFileInfo::exists(exact)) return exact;
    // Listing happens only when the exact spelling is absent. Sorting by name makes the choice
    // repeatable when several entries differ only in case.
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0) return folder + u'/' + entry;
    return {};
}

} // namespace

LocalPath resolveCaseInsensitive(const QString& base, QStringView relative) {
    QString current = base;
    while (current.size() > 1 && current.endsWith(u'/'))
        current.chop(1);
    bool found = QFileInfo::exists(current);

    const QString parts = relative.toString().replace(u'\\', u'/');
    for (const QString& part : parts.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".") continue;
        if (part == u"..") {
            // Stepping up leaves `found` as it was, so after a missing part even "missing/../Data"
            // keeps "Data" as given and reports false.
            current = QDir::cleanPath(current + QStringLiteral("/.."));
            continue;
        }
        const QString spelt = found ? existingSpelling(current, part) : QString();
        found = !spelt.isEmpty();
        current = found ? spelt : current + u'/' + part;
    }
    if (parts.endsWith(u'/') && !current.endsWith(u'/')) current += u'/';
    return {current, found};
}

} // namespace tovrel
