#pragma once

#include <QByteArray>
#include <QString>

namespace tovrel {

// Text of the plant's files (config.sup, DBF tables, panel printer lines, report files) is
// in code page 949 (Korean Windows). Characters without a code-page form become '?'.
QByteArray toCp949(const QString& text);
// The same text appended to `out`; ASCII (most fields) goes straight in, without the converter.
void appendCp949(QByteArray& out, QStringView text);
// A byte that starts no character becomes U+FFFD, and nothing else is lost: a lead byte
// with an ASCII byte after it that makes no character marks the lead byte alone and keeps
// the ASCII byte; with any other byte after it the pair becomes one U+FFFD. Decoding goes
// through a table of every byte pair, built once, so large tables decode fast.
QString fromCp949(const char* bytes, qsizetype length);
inline QString fromCp949(const QByteArray& bytes) {
    return fromCp949(bytes.constData(), bytes.size());
}

} // namespace tovrel
