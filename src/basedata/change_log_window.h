#pragma once

#include "basedata/change_log_browser.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace tovrel {
class DateField;
}

namespace tovrel::basedata {

// The change log window (caption "변경 기록"): the entries of a date range, a table and a
// key text, read only, with an export of what it shows. It opens on the last seven days
// and deletes itself when it closes.
class ChangeLogWindow final : public QWidget {
public:
    ChangeLogWindow(ChangeLogContext context, QWidget* parent = nullptr);

    // 조회 and 엑셀, as the buttons run them.
    void pressQuery();
    void pressExport();

    ChangeLogBrowser& browser() { return m_browser; }
    QTableView& grid() const { return *m_grid; }

private:
    ChangeLogFilter chosenFilter() const;
    void fillTables();

    ChangeLogBrowser m_browser;
    DateField* m_from;
    DateField* m_to;
    QComboBox* m_table;
    QLineEdit* m_key;
    QTableView* m_grid;
    QLabel* m_status;
};

// Opens the window as a window of its own over `parent`, on the clock's last seven days.
ChangeLogWindow* openChangeLogWindow(ChangeLogContext context, QWidget* parent);

} // namespace tovrel::basedata
