#pragma once

#include "platform/localtable/field.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace tovrel::localtable {

// One field's bytes in a record and the values they stand for. A blank number, date or
// logical reads as null: an invalid QVariant, an empty optional, an invalid QDate.

QString decodeText(const char* bytes, int width);                 // trailing blanks dropped
std::optional<double> decodeNumber(const char* bytes, int width); // blank or "***" is null
QDate decodeDate(const char* bytes, int width);
std::optional<bool> decodeLogical(char byte);
QVariant decodeCell(const Field& field, const char* bytes);

// Writes `value` into the field's `field.width` bytes at `out`. Text longer than the field
// is cut at a whole character; a number is rounded to the field's decimals (fewer when the
// integer part needs the room). A value the field cannot hold (a number too wide even
// without decimals, text where a number belongs) throws TableError (BadValue).
void encodeCell(const Field& field, const QVariant& value, char* out);

// The same for a value already of the field's kind, without a QVariant: the bulk path of
// tables written from row structs. encodeNumber takes a Number or Float field (nullopt is
// blank), encodeText a Text field, encodeDate a Date field (an invalid date is blank).
void encodeNumber(const Field& field, const std::optional<double>& number, char* out);
void encodeText(const Field& field, QStringView text, char* out);
void encodeDate(const Field& field, const QDate& date, char* out);

// Code page 949 bytes cut to at most `width` bytes without splitting a double-byte
// character, then padded with blanks to exactly `width`.
QByteArray fitText(const QByteArray& bytes, int width);

} // namespace tovrel::localtable
