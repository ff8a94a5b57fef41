#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QtGlobal>

namespace tovrel::printpipe {

// Whether a file of one name lies in a folder, whatever its letter case ("WS2.BAT" is
// "ws2.bat"), for a question asked at every received line. A name not spelt as asked is
// looked for in the folder's listing, and the folder is listed again only when it changed:
// its modification time moved since the listing, or lay too close to the listing to tell a
// later change from it. The name as asked and in lower and upper case are each looked for
// by name first, so a marker spelt so is seen without a listing.
class MarkerFile {
public:
    MarkerFile(QString folder, QString name);
    bool exists();

private:
    bool listed() const;

    QByteArray m_folder; // as the file system names it
    QString m_name;
    QByteArray m_encodedName;
    bool m_asciiName = true;
    QByteArrayList m_spellings;   // the paths of the spellings looked for by name
    qint64 m_listedModified = -1; // the folder's modification time (ns) the listing holds, -1: none
    bool m_listed = false;        // whether that listing held the name
};

} // namespace tovrel::printpipe
