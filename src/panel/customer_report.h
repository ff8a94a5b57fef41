#pragma once

#include "platform/localtable/table.h"
#include "platform/localtable/table_data.h"

#include <QString>
#include <QStringList>

namespace tovrel {
class WorkFolder;
}

namespace tovrel::panel {

// The local tables of the per-customer forms, under the working folder: the customers of
// the day and the mixes of the chosen customer. Both are written anew each time.
inline const QString kCustomerListTable = QStringLiteral("super1\\GUBUN1");
inline const QString kMixListTable = QStringLiteral("super1\\HGUBUN11");

// The per-customer report layouts: data kind "A" takes the ones beginning with "A".
QString customerLayout(const QString& kind);
// The layout the form's right click opens in the designer.
inline const QString kCustomerDesignLayout = QStringLiteral("supPRT2");

// How the chosen mix is matched: by the numeric value of the mix code, or — the panels'
// own item codes, in the both-units form of kind A — as the trimmed text.
enum class MixMatch { Number, Text };
MixMatch mixMatch(const QString& kind, bool bothUnits);

// The customer codes (site_code) of the rows whose m3 is not 0, once each, in order; the
// rows of super1\GUBUN1. Load summary rows (m3 0) never appear.
QStringList writeCustomerList(const WorkFolder& work, const localtable::Table& rows);

// The mix codes (sno, the trimmed text) of the customer's rows whose m3 is not 0, once
// each, ordered as stored; the rows of super1\HGUBUN11.
QStringList writeMixList(const WorkFolder& work, const localtable::Table& rows, const QString& customer);

// v_ger_dong: the rows of the customer and the mix, in table order, with the report's
// columns for the data kind. A column the rows do not carry is left blank.
localtable::TableData selectCustomerRows(const localtable::Table& rows, const QString& customer,
                                         const QString& mix, MixMatch match, const QString& kind);

} // namespace tovrel::panel
