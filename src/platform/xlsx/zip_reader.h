#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct zip;

namespace tovrel::xlsx {

// The entries of a zip package (a workbook is one), read from a file into memory.
// Entry names are looked up without regard to case, as package part names are.
class ZipReader {
public:
    // Throws XlsxError naming the file when it is missing, unreadable or not a zip archive.
    explicit ZipReader(const QString& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The whole file as it was read.
    const QByteArray& fileBytes() const { return m_bytes; }
    QStringList names() const;
    bool contains(const QString& name) const;
    // The entry's uncompressed content; throws XlsxError when there is no such entry.
    QByteArray read(const QString& name) const;
    // The open archive, for copying entries into another one without unpacking them.
    struct zip* handle() const {
        return m_archive;
    }

private:
    QString m_path;
    QByteArray m_bytes;
    struct zip* m_archive = nullptr;
};

} // namespace tovrel::xlsx
