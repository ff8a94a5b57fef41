#pragma once

#include "qc/item_names.h"
#include "qc/truck_row.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

namespace tovrel {
class Clock;
class Dialogs;
class DriveMap;
class Random;
class StatusText;
struct RunState;
namespace db {
class Connections;
}
} // namespace tovrel

namespace tovrel::qc {

class WorkTables;

// What the QC routines work with: the run-wide values, the connections, messages, the
// clock, the random source, the working folder and the local work tables.
struct QcContext {
    RunState& state;
    db::Connections& connections;
    Dialogs& dialogs;
    const Clock& clock;
    Random& random;
    const DriveMap& drives;
    WorkTables& workTables;
};

// The routines of the production QC screen without its widgets: the production query
// 조회, the written-data query 조회2, the save 저장 and the export 인쇄, with the guards
// and messages the screen shows. The screen's grid shows what they leave in rows().
class QcSession {
public:
    explicit QcSession(QcContext context);

    RunState& state();
    QDate today() const;
    // The values the screen sets when it opens.
    void screenOpened();

    // The production query of the day `date` for the current unit. False when it failed
    // (the message and status line are shown); rows() then is empty.
    bool 조회(const QDate& date, StatusText& status);
    // Every written truck row of the current unit, newest day first. The rows are handed to
    // `shown` in pieces as they are read and filled (the first piece after a screenful), so
    // a grid can show them long before a year of rows is in; rows() holds them all at the end.
    using RowPieces = std::function<void(std::span<const TruckRow>)>;
    bool 조회2(const QDate& date, StatusText& status, const RowPieces& shown = {});

    // Guards of the save and export buttons, with their messages.
    bool saveAllowed();
    bool exportAllowed();
    void 저장(StatusText& status);
    // The spreadsheet export; the written file's path, or empty when nothing was written.
    QString 인쇄();

    const std::vector<TruckRow>& rows() const { return m_rows; }
    // The grid shows these rows and writes the user's edits into them.
    std::vector<TruckRow>& rows() { return m_rows; }
    void setRows(const std::vector<TruckRow>& rows) { m_rows = rows; }
    const ItemNames& itemNames() const { return m_items; }
    QStringList spareCaptions() const;

private:
    bool readItemNames(StatusText& status);
    QString clockTime() const;
    QString dateLine(const QString& phrase) const;
    void finishQuery(StatusText& status, const QString& line);

    QcContext m_ctx;
    std::vector<TruckRow> m_rows;
    ItemNames m_items;
};

} // namespace tovrel::qc
