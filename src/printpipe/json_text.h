#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace tovrel::printpipe {

// JSON values written straight into bytes, for the journal's records, which are made for
// every line: the document classes would cost about as much as the record's sync. What they
// write reads back through QJsonDocument as the value given.
void appendJsonString(QByteArray& out, QStringView text);
// Bytes taken one to one as characters (code page 949 text passes unchanged).
void appendJsonLatin1(QByteArray& out, QByteArrayView bytes);
// The shortest text that reads back as the same double; null for one that is not finite
// (as QJsonValue writes it).
void appendJsonNumber(QByteArray& out, double value);

} // namespace tovrel::printpipe
