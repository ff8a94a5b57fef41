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

// The message that refuses a typed value: the box's caption and the format it must fit.
QString formatRefusal(const QString& caption, const EntryFormat& format);
// The title of every refusal of a typed value.
inline const QString kEntryRefusalTitle = QStringLiteral("입력 확인");

} // namespace tovrel::basedata
