#pragma once

#include "platform/db/connections.h"
#include "shell/change_log.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

namespace tovrel {
class Clock;
class Dialogs;
} // namespace tovrel

namespace tovrel::basedata {

// The change log's rows as a read-only grid: time, station, user, table, key, column, old
// and new value. Nothing in it can be edited.
class ChangeLogModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::vector<ChangeLogEntry> entries);
    const std::vector<ChangeLogEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ChangeLogEntry> m_entries;
};

// What the log window works with: the QC connection (opened again when it is not open:
// null when it still is not), messages, the clock for the file name, and the folder the
// export writes into.
struct ChangeLogContext {
    std::function<std::optional<db::Connection>()> qc;
    Dialogs& dialogs;
    const Clock& clock;
    QString exportFolder;
};

// The log window's routines without its widgets: the query of a filter and the export of
// what it shows. Every failure is said under the window's title.
class ChangeLogBrowser {
public:
    static inline const QString kCaption = QStringLiteral("변경 기록");

    explicit ChangeLogBrowser(ChangeLogContext context);

    ChangeLogModel& model() { return m_model; }
    // The tables that have entries, for the table box; empty when the log cannot be read.
    QStringList tables();
    // 조회: the entries of the filter into the grid; false (with a message) when the log
    // cannot be read, and the grid is emptied.
    bool query(const ChangeLogFilter& filter);
    // 엑셀: the rows shown into a copy of the change log's template, named by the clock
    // ("변경기록_yyyyMMdd_hhmmss.xlsx"); the file written, or empty after a message.
    QString exportShown();
    // The text the export's first row and the window's status take: what was chosen.
    static QString filterText(const ChangeLogFilter& filter);

private:
    ChangeLogContext m_ctx;
    ChangeLogModel m_model;
    ChangeLogFilter m_shown;
};

// The change log's template workbook, built into the program.
inline const QString kChangeLogTemplate = QStringLiteral(":/basedata/excel/ChangeLog.xlsx");

// Writes `entries` under the captions into a copy of the template at `path`, with `title`
// in the first row; throws XlsxError when it cannot.
void writeChangeLogWorkbook(const std::vector<ChangeLogEntry>& entries, const QString& title,
                            const QString& path);

} // namespace tovrel::basedata
