#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace tovrel::basedata {

// The display and entry format of a number box or grid cell of the basic-data screen, as
// the plant writes it: "999.9" is three integer digits and one decimal, no sign.
struct EntryFormat {
    int integerDigits = 0;
    int decimals = 0;

    // "9999", "99.99".
    QString text() const;
    // The value with exactly the format's decimals ("12.50" under 99.99).
    QString display(double value) const;
    // The value of a typed text that fits the format: digits only, at most the format's
    // integer digits and decimals, a blank text reading as 0. Nothing for anything else
    // ("-1", "1e3", "12.345" under 99.99, "100" under 99).
    std::optional<double> read(QStringView typed) const;
};

// The text an entry box holds for a stored value: the number exactly as stored, never
// rounded for display (2.85 stays "2.85" where the grid shows "2.9").
QString storedText(double value);
// The value of an entry box: the stored value as long as the box still holds its stored
// text (so a value the user did not touch is written back unchanged, even one that the
// entry format would not take), otherwise the typed text read under the format.
std::optional<double> readBox(QStringView typed, std::optional<double> stored, const EntryFormat& format);

// The message that refuses a typed value: the box's caption and the format it must fit.
QString formatRefusal(const QString& caption, const EntryFormat& format);
// The title of every refusal of a typed value.
inline const QString kEntryRefusalTitle = QStringLiteral("입력 확인");

} // namespace tovrel::basedata
