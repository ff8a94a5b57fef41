#pragma once

#include <QString>
#include <QStringView>

namespace tovrel {

// Files and folders copied from Windows stations come in any letter case ("CONFIG.SUP",
// "Excel\DataSet.Xlsx"), and the system's own texts name them in yet another.
struct LocalPath {
    QString path;        // local path with "/" separators
    bool exists = false; // every part of it was found
};

// `relative` (parts split at "/" or "\") under the folder `base`. Each part that exists is
// taken as it is spelt on disk: the exact spelling when it exists, else the first entry
// (by name) that matches ignoring case. From the first part that is not found on, the
// parts are kept as given. A trailing separator is kept as "/".
LocalPath resolveCaseInsensitive(const QString& base, QStringView relative);

} // namespace tovrel
