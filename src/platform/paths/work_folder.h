#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tovrel {

// The working folder of a station and the search path along which relative file names are
// looked up: the working folder itself, then "prg", "form", "pdata", "data", "codeupdate".
// Names may use "\" (as the plant's texts do) or "/", in any letter case (see docs/paths.md).
class WorkFolder {
public:
    // `root` is made absolute and cleaned.
    explicit WorkFolder(const QString& root);

    const QString& root() const { return m_root; }

    // The folders searched after the working folder, in order.
    static const QStringList& searchFolders();

    // A relative name under the working folder alone, spelt as on disk where it exists;
    // the place to create a file that is not there yet.
    QString path(QStringView relativeName) const;

    // The first existing file of that name in the working folder, then along the search
    // folders; empty when there is none. An absolute local name is taken as it stands.
    QString find(QStringView relativeName) const;

private:
    QString m_root;
};

} // namespace tovrel
