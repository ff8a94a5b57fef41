#pragma once

#include <QByteArray>
#include <QString>

namespace tovrel {

// Text of the plant's files (config.sup, DBF tables, panel printer lines, report files) is
// in code page 949 (Korean Windows). Characters without a code-page form become '?'.
QByteArray toCp949(const QString& text);
// Bytes that are not valid code page 949 become U+FFFD, never lost silently in between.
QString fromCp949(const QByteArray& bytes);

} // namespace tovrel
