#pragma once

#include <QDate>
#include <QString>

namespace tovrel::bench {

// The data sets are made as of a fixed day, so every machine measures the same rows.
inline const QDate kDataSetToday(2025, 6, 27); // a Friday
// The day the day query and the save work on: a full weekday of the large plant.
inline const QDate kQueryDay(2025, 6, 26);

// The select of the day with the most weighed batches of both units, the earliest of equals
// (the day the panel-server import is measured on); the same text on SQLite and PostgreSQL.
inline QString busiestDaySelect() {
    return QStringLiteral("select \"date\", count(*) from ds1000000 where gubun = 1 group by \"date\" "
                          "order by count(*) desc, \"date\" limit 1");
}

} // namespace tovrel::bench
