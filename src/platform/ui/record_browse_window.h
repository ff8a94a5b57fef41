#pragma once

#include "platform/ui/record_browse_model.h"

#include <QWidget>
#include <functional>

class QTableView;

namespace tovrel {

// A record-browse window over any open local table: a movable, resizable, closable window
// with one grid row per visible record, where the user changes values in place, adds
// records (Ctrl+N, "추가": a copy of the current record) and deletes them (Ctrl+Del,
// "삭제"). What happens when it closes is the caller's.
class RecordBrowseWindow final : public QWidget {
public:
    RecordBrowseWindow(localtable::Table& table, const QString& title, std::vector<BrowseColumn> columns,
                       Dialogs& dialogs, QWidget* parent = nullptr);

    void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }

    // The actions, for the keys, the buttons and the tests.
    void addRecord();
    void deleteRecord();

    RecordBrowseModel& model() const { return *m_model; }
    QTableView& grid() const { return *m_grid; }
    // The grid row of the current record (-1 when the table shows none).
    int currentRow() const;
    void setCurrentRow(int row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RecordBrowseModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    std::function<void()> m_onClosed;
    bool m_closed = false;
};

} // namespace tovrel
