/*
 * Opens the local tables a job needs and writes its files. A table that fails to open is reported
 * to the user through showTableFailure and comes back as null, while a failed write is thrown to
 * the caller.
 */
#include "listings/job_tables.h"

#include "platform/localtable/atomic_file.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"

#include <QDir>
#include <QFile>

namespace tovrel::listings {

// The bytes go to the temporary file that replaceFileAtomically names. Opening, a short write and
// the flush are each checked, because QFile buffers and an error may first show when the buffer is
// written out.
void writeJobFile(const QString& path, const QByteArray& bytes) {
    localtable::replaceFileAtomically(
        path,
        [&bytes](const QString& temporary) {
            QFile file(temporary);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
                throw localtable::TableError(localtable::TableErrorKind::FileError, file.errorString());
        },
        localtable::Durability::Scratch);
}

// Takes any exception: one that is no TableError gets the general text with its what().
void showTableFailure(const QString& name, const std::exception& error, Dialogs& dialogs) {
    const auto* tableError = dynamic_cast<const localtable::TableError*>(&error);
    QString text;
    if (tableError && tableError->kind() == localtable::TableErrorKind::NotFound)
        text = QStringLiteral("테이블 화일이 없습니다: %1").arg(name);
    else if (tableError && tableError->kind() == localtable::TableErrorKind::Locked)
        text = QStringLiteral("다른 곳에서 사용중인 테이블입니다: %1").arg(name);
    else
        text = QStringLiteral("테이블 작업 에라: %1\n%2")
                   .arg(name, tableError ? tableError->message() : QString::fromLocal8Bit(error.what()));
    dialogs.message(text, kJobStopTitle, Icon::Stop);
}

std::unique_ptr<localtable::Table> openJobTable(const QString& folder, const QString& name, Dialogs& dialogs,
                                                localtable::OpenMode mode, bool fieldsOnly) {
    // "SDBF\DAYHAB" becomes "SDBF/DAYHAB" for the path; the message keeps the plant's spelling.
    QString relative = name;
    relative.replace(u'\\', u'/');
    try {
        return std::make_unique<localtable::Table>(
            localtable::tableFilePath(QDir(folder).filePath(relative)),
            localtable::OpenOptions{.mode = mode, .buffered = true, .fieldsOnly = fieldsOnly});
    } catch (const localtable::TableError& error) {
        // Only a TableError ends as a message and null; other exceptions pass on to the caller.
        showTableFailure(name, error, dialogs);
        return nullptr;
    }
}

} // namespace tovrel::listings
