#pragma once

#include <QString>

namespace tovrel::localtable {

// Code page 949 text of a table cell as a QString, from a table of every byte pair built
// once from the converter (fromCp949), so that reading a large table does not run the
// converter for every cell. A byte that starts no character becomes U+FFFD: a lead byte
// with an ASCII byte after it that makes no character marks the lead byte alone and keeps
// the ASCII byte; with any other byte after it the pair becomes one U+FFFD.
QString decodeCp949Cell(const char* bytes, qsizetype length);

} // namespace tovrel::localtable
