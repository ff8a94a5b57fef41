#pragma once

#include "platform/localtable/table.h"

#include <QString>
#include <vector>

namespace tovrel::localtable {

// Records from a text file of fixed-width lines (code page 949). Each line fills the fields
// in order, each field taking the next `width` bytes of the line: text as it stands, a
// number from the leading number of its text (blank is 0), a date from yyyymmdd, a
// logical from its first letter. The fields after the end of a short line stay blank; the
// text of a long line beyond the last field is ignored. Lines end with LF or CR LF; a
// closing end-of-file mark (Ctrl-Z) is ignored. Throws TableError (NotFound) when the file
// does not exist.
TableData readFixedWidth(const QString& textPath, const Layout& layout);
// The same from the text itself. With `numbers`, also the value of every number field of
// every record as it was cut, `numbers[row * layout.count() + field]` (0 for a blank one
// and for the other fields), so a caller that sums them need not decode the cells again.
TableData fixedWidthRecords(QByteArrayView content, const Layout& layout,
                            std::vector<double>* numbers = nullptr);

// Appends the file's records to `table` in one write; returns how many were added.
int importFixedWidth(Table& table, const QString& textPath);

} // namespace tovrel::localtable
