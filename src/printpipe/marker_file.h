#pragma once

#include <QString>
#include <QtGlobal>

namespace tovrel::printpipe {

// Whether a file of one name lies in a folder, whatever its letter case ("WS2.BAT" is
// "ws2.bat"), for a question asked at every received line. A name not spelt as asked is
// looked for in the folder's listing, and the folder is listed again only when it changed:
// its modification time moved since the listing, or lay too close to the listing to tell a
// later change from it.
class MarkerFile {
public:
    MarkerFile(QString folder, QString name);
    bool exists();

private:
    QString m_folder;
    QString m_name;
    qint64 m_listedModified = -1; // the folder's modification time (ns) the listing holds, -1: none
    bool m_listed = false;        // whether that listing held the name
};

} // namespace tovrel::printpipe
