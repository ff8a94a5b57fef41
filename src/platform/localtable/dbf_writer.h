#pragma once

#include "platform/localtable/field.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <vector>

namespace tovrel::localtable {

// The mark after a table file's last record.
constexpr char kDbfFileEnd = '\x1A';

// Bytes 1 to 7 of a table file's header: the day of its last change and its record count.
constexpr int kDbfStampOffset = 1;
constexpr int kDbfStampSize = 7;
void writeDbfStamp(char* stamp, const QDate& changed, quint32 records);

// The header of a DBF file of the layout's fields, without the record count and date:
// checked (BadLayout) and encoded once, for tables that are written again and again.
class DbfHeader {
public:
    explicit DbfHeader(const Layout& layout);

    const QByteArray& bytes() const { return m_bytes; }
    int recordLength() const { return m_recordLength; }

private:
    QByteArray m_bytes;
    int m_recordLength = 1;
};

// A new DBF file at `path` written one record at a time, so that a large table need not be
// held in memory as records besides the rows it is made from. The file is what shapelib
// makes of the same fields and records: version 3, marked as Korean Windows text, records
// without padding, the end-of-file mark. Records gather in a large buffer and reach the file
// in few writes; finish() writes the header. A writer dropped before that leaves an
// unfinished file (write to a temporary file and swap it in, see replaceFileAtomically).
// Failures throw TableError: BadLayout for fields that cannot make a file, FileError when
// the file cannot be made or written.
class DbfWriter {
public:
    DbfWriter(const QString& path, const Layout& layout);
    DbfWriter(const QString& path, const DbfHeader& header);
    ~DbfWriter();
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    // One record of the layout: the deletion flag, then the fields. A layout read from a
    // file that pads its records is written without the padding.
    void append(QByteArrayView record);
    // The length of a record in the file: the deletion flag and the fields.
    qsizetype recordLength() const { return m_recordLength; }
    // `count` records of this writer's length, one after the other: a table already held
    // as records reaches the file from where it is, without a copy through the buffer.
    void appendRecords(QByteArrayView records, qint64 count);
    // The header with the record count and `changed` as the last change; closes the file.
    void finish(const QDate& changed);

private:
    [[noreturn]] void fail(const QString& what, int error) const;
    void writeBuffer();
    void writeAt(qint64 offset, const char* bytes, qsizetype size);

    QString m_path;
    int m_fd = -1;
    QByteArray m_header; // the fields' part is final; the count and date come at finish()
    qsizetype m_recordLength = 1;
    qint64 m_rows = 0;
    qint64 m_written = 0;       // bytes already in the file
    std::vector<char> m_buffer; // what comes after them; room made at the first record
};

} // namespace tovrel::localtable
