#pragma once

#include <QByteArray>
#include <QString>

namespace tovrel::localtable {

// A file that a program only appends to (a journal), each append on disk whole or not at all:
// the bytes go in with one write() and are synced with fdatasync() before append() returns.
// An append that does not go in whole (a full disk, a file size limit, a failed sync) is cut
// back to the size the file had before it, so the file holds what it held.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens `path` (made when missing) to append after what it holds; empty when open, else why.
    [[nodiscard]] QString open(const QString& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }

    // Empty when the bytes are on disk; else why. wasCutBack() then tells whether the file is
    // as it was before the append.
    [[nodiscard]] QString append(const QByteArray& bytes);
    bool wasCutBack() const { return m_cutBack; }

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_cutBack = true;
};

} // namespace tovrel::localtable
