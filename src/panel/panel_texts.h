#pragma once

#include <QString>

namespace tovrel::panel {

// The texts a panel server's day row becomes in the batch-row layout.

// The mix type from the panel's item name: "MORTAR" → "MO-000-000"; "2524150" →
// "25-024-150" (two characters, "-0" and the next two, "-" and the last three as a number
// of three digits).
QString mixTypeText(const QString& itemName);

// The unit digit, "-" and the panel's own unit text: "1-1".
QString panelUnitText(int unit, const QString& hogi);

// The batch number: the serial right-aligned in three characters (a longer one keeps its
// last three), then the unit text: "  71-1", "0071-1" for the serial "0007".
QString panelBatchNumber(const QString& serial, int unit, const QString& hogi);

// The customer code of a panel row: unit 1's panel keeps none and gives "0000"; unit 2's
// field code, trimmed and cut to the four characters of the column.
inline constexpr int kPanelCustomerWidth = 4;
QString panelCustomerCode(int unit, const QString& fieldCode);

} // namespace tovrel::panel
