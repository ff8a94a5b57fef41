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
class StatusText;
struct RunState;
namespace db {
class Connections;
}
} // namespace tovrel

namespace tovrel::qc {

class WorkTables;

// What the QC routines work with: the run-wide values, the connections, messages, the
// clock, the working folder and the local work tables.
struct QcContext {
    RunState& state;
    db::Connections& connections;
    Dialogs& dialogs;
    const Clock& clock;
    const DriveMap& drives;
    WorkTables& workTables;
    // Opens the connections again when one a routine needs is not open (a start with a
    // server down): the text of the failure when one is still not open, else empty.
    // Unset: no second attempt.
    std::function<QString()> reconnect = {};
};

// What a save wrote: the rows (indexes into rows()) whose values went to both databases,
// and whether it ran to the end.
struct SaveResult {
    bool completed = false;
    std::vector<std::size_t> saved;
};

// The routines of the production QC screen without its widgets: the production query
// 조회, the written-data query 조회2, the save 저장 and the export 인쇄, with the guards
// and messages the screen shows. The screen's grid shows what they leave in rows().
class QcSession {
public:
    explicit QcSession(QcContext context);

    RunState& state();
    QDate today() const;
    Dialogs& dialogs() { return m_ctx.dialogs; }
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

    // Asked before a query or the end of the screen lets typed values that are not saved
    // go: true to go on (always, when there are none).
    bool discardAllowed(bool unsavedInput);
    // Whether the QC connection (and with `silo` the silo connection) is open, after one
    // more attempt to open them when not; when not, the failure is shown under the
    // routine's own title for the database that is down.
    bool connected(bool silo, const QString& qcTitle, const QString& siloTitle);
    // Guards of the save and export buttons, with their messages.
    bool saveAllowed();
    bool exportAllowed();
    SaveResult 저장(StatusText& status);
    // The spreadsheet export; the written file's path, or empty when nothing was written.
    // With `open`, the message offers to open the file or its folder through it.
    QString 인쇄(const std::function<bool(const QString& path)>& open = {});

    const std::vector<TruckRow>& rows() const { return m_rows; }
    // The grid shows these rows and writes the user's edits into them.
    std::vector<TruckRow>& rows() { return m_rows; }
    void setRows(const std::vector<TruckRow>& rows) { m_rows = rows; }
    const ItemNames& itemNames() const { return m_items; }
    QStringList spareCaptions() const;

private:
    bool readItemNames(StatusText& status);
    // A work table that cannot be written stops the routine with a message, never the run.
    bool written(const std::optional<QString>& failure);
    QString clockTime() const;
    QString dateLine(const QString& phrase) const;
    void finishQuery(StatusText& status, const QString& line);
    // A query whose work table could not be written leaves the screen empty.
    bool failQuery(StatusText& status);

    QcContext m_ctx;
    std::vector<TruckRow> m_rows;
    ItemNames m_items;
};

} // namespace tovrel::qc
