#pragma once

#include "platform/localtable/table_data.h"

#include <QDate>
#include <QString>
#include <span>

namespace tovrel::localtable {

// DBF files, read and edited in place through shapelib, written whole through DbfWriter
// (dbf_writer.h). Paths are exact (see tableFilePath for finding one); text and
// field names are code page 949. Failures throw TableError: NotFound when the file does not
// exist, FileError when it cannot be read or written, BadLayout for a field list that
// cannot be created.

// The whole file: fields, record length and every record, deleted ones included; with
// `records` false only the fields and the record length (a table about to be replaced).
TableData readDbfFile(const QString& path, bool records = true);

// A new file at `path` (an existing one is overwritten) holding `data`, marked as Korean
// Windows text and as last changed on `changed`.
void writeDbfFile(const QString& path, const TableData& data, const QDate& changed);

// Writes the given rows of `data` into the existing file in place: a row below the file's
// record count overwrites that record, the next ones are appended. `rows` ascending; the
// file must have data's layout.
void updateDbfRecords(const QString& path, const TableData& data, std::span<const int> rows,
                      const QDate& changed);

// Throws BadLayout unless the fields can make a file: names of 1 to 10 bytes, unique, and
// widths and decimals that fit their type.
void checkLayoutForCreate(const Layout& layout);

} // namespace tovrel::localtable
