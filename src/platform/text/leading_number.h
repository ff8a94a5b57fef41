#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace tovrel {

// The numeric value of the leading part of a text, as plant files and typed fields are
// read: leading blanks are skipped, then an optional sign, digits and one decimal point;
// reading stops at the first other character. A blank text or one without digits there
// gives 0: "12.5kg" → 12.5, " -3" → -3, ".5" → 0.5, "kg" → 0, "1.2.3" → 1.2.
double leadingNumber(QStringView text);
// The same on bytes taken as Latin-1 (a field cut from a fixed-width line).
double leadingNumber(QByteArrayView latin1);

} // namespace tovrel
