/*
 * Composes the mix type, unit text, batch number and customer code by cutting and padding the
 * panel's strings.
 */
#include "panel/panel_texts.h"

#include "platform/text/leading_number.h"

#include <cmath>

namespace tovrel::panel {

QString mixTypeText(const QString& itemName) {
    // The test is case-sensitive and made on the untrimmed name.
    if (itemName.startsWith(u'M')) return itemName.left(2) + QStringLiteral("-000-000");
    const QString trimmed = itemName.trimmed();
    // Trimmed first, so trailing blanks don't take the place of digits: "2524050 " gives "050",
    // then 50, padded back to "050".
    const auto last = static_cast<long long>(std::trunc(leadingNumber(trimmed.right(3))));
    return itemName.left(2) + QStringLiteral("-0") + itemName.mid(2, 2) + u'-' +
           QStringLiteral("%1").arg(last, 3, 10, QLatin1Char('0'));
}

QString panelUnitText(int unit, const QString& hogi) {
    return QString::number(unit) + u'-' + hogi.trimmed();
}

QString panelBatchNumber(const QString& serial, int unit, const QString& hogi) {
    const QString trimmed = serial.trimmed();
    return trimmed.right(3).rightJustified(3) + panelUnitText(unit, hogi);
}

QString panelCustomerCode(int unit, const QString& fieldCode) {
    if (unit == 1) return QStringLiteral("0000");
    return fieldCode.trimmed().left(kPanelCustomerWidth);
}

} // namespace tovrel::panel
