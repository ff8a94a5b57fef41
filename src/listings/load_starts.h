#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <set>
#include <utility>

namespace tovrel::listings {

// A batch of the day by its time (hour × 100 + minutes) and batch number (blanks removed),
// the two things the print records and the printed batch lines both carry.
using BatchKey = std::pair<int, QString>;
BatchKey batchKey(const QString& time, const QString& bno);

// The batches that open a truck load by the panel's own account: each batch line the
// pipeline printed after a load total ("S.TOTAL"), read from a day capture file. A truck
// that takes two loads of the same mix in a row is told apart only by this.
using LoadStarts = std::set<BatchKey>;
LoadStarts loadStartsOfCapture(const QByteArray& capture);
// The day capture file of that day in `folder`; none when it is missing.
LoadStarts loadStartsOfDay(const QString& folder, const QDate& day);

} // namespace tovrel::listings
