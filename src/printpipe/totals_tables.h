#pragma once

#include "printpipe/materials.h"
#include "printpipe/panel_batch_line.h"

#include "platform/localtable/field.h"
#include "platform/paths/work_folder.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace tovrel::localtable {
class Table;
}

namespace tovrel::printpipe {

// The running totals of the synthesized amounts, local tables in the folder sdbf of the
// working folder. Each is opened for exclusive use while it is updated, and made (empty)
// when it is missing.
//   sdbf\Shab   one record: the last TYPE and S.NO, sums since it was made (never reset)
//   sdbf\hab    one record per TYPE and S.NO: sums of the day
//   sdbf\dayhab one record: the day sums tm3, hg1–hg4, hs1, hs2, hc1–hc3, hw1, hw2, ha1–ha4
inline const QString kShabTable = QStringLiteral("sdbf\\Shab");
inline const QString kHabTable = QStringLiteral("sdbf\\hab");
inline const QString kDayhabTable = QStringLiteral("sdbf\\dayhab");

// The day sums of the first dayhab record, by field name (tm3, hg1 …, hc5, tt5); 0 where blank.
struct DayTotals {
    double tm3 = 0;
    double hg1 = 0, hg2 = 0, hs1 = 0, hs2 = 0;
    double hc1 = 0, hc2 = 0, hc3 = 0, hc5 = 0;
    double hw1 = 0, hw2 = 0;
    double ha1 = 0, ha2 = 0, ha3 = 0, ha4 = 0;
};

enum class TotalsTable { Shab, Hab, Dayhab };

// What a held table goes back to when its handle goes: a totals table waits there, parked
// (its lock let go, what it did not commit dropped), for its next use; any other is closed.
struct TableReturn {
    std::unique_ptr<localtable::Table>* keep = nullptr;
    void operator()(localtable::Table* table) const;
};
using HeldTable = std::unique_ptr<localtable::Table, TableReturn>;

// The three tables of one working folder. A table's file is looked up (its name matched
// whatever the letter case on disk) at its first opening, and again only when the file is
// gone. Each stays open between uses, its lock file too, but is held for exclusive use only
// while a handle of open() lives: taken again, it is read again only when another opening
// changed it meanwhile, so a line's update costs what a lock, an update in place and an
// unlock cost.
class TotalsTables {
public:
    explicit TotalsTables(WorkFolder work);
    ~TotalsTables();
    TotalsTables(const TotalsTables&) = delete;
    TotalsTables& operator=(const TotalsTables&) = delete;

    void addToDayhab(const PanelBatchLine& batch, const MaterialAmounts& amounts);
    DayTotals readDayTotals();
    // The day total's reset: the day sums and tt5 of dayhab to 0, every hab record removed.
    void resetDayTotals();

    // One table opened for exclusive use (made when missing), its edits buffered until
    // commit(). Throws TableError: Locked when another opening holds it past the lock
    // wait, FileError when it cannot be read or made.
    HeldTable open(TotalsTable which);
    // The edits on an opened table; nothing is written before its commit().
    static void add(TotalsTable which, localtable::Table& table, const PanelBatchLine& batch,
                    const MaterialAmounts& amounts);
    static DayTotals dayTotalsOf(localtable::Table& dayhab);
    static void resetDaySums(localtable::Table& dayhab);

private:
    struct Place {
        QString name;
        std::vector<localtable::Field> (*fields)(); // of the table made when it is missing
        QString file;                               // empty until looked up
        std::unique_ptr<localtable::Table> kept;    // parked between two uses
    };
    HeldTable openExclusive(Place& place);
    std::unique_ptr<localtable::Table> openFile(Place& place);

    WorkFolder m_work;
    Place m_shab;
    Place m_hab;
    Place m_dayhab;
};

// The day total's reset of a working folder, its tables looked up anew (a demo folder's
// fresh start, a listing's day).
void resetDayTotals(const WorkFolder& work);

// The two day total lines for a received "D.TOTAL" line: its first 37 columns (all of it,
// line end dropped, when shorter), then the sums at their columns, each line ended by
// LF CR.
QByteArray dayTotalLines(const QByteArray& received, const DayTotals& totals);

} // namespace tovrel::printpipe
