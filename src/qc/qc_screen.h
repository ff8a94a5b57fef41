#pragma once

#include "platform/core/status_text.h"
#include "platform/ui/date_field.h"
#include "shell/main_screen.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QIcon;
class QPushButton;
class QTableView;

namespace tovrel::qc {

class QcGridDelegate;
class QcGridModel;
class QcSession;

// The production QC screen (form "dataset", object "TestCom", caption "동하중 관리"): the
// work date, the two queries, save, export, item names and exit over the 32-column grid.
// The handlers only guard and bind; the routines are in QcSession.
class QcScreen final : public QWidget, public MainScreen, public StatusText {
public:
    // `iconFolder`: the plant's icon folder ("..\bmpico" from the working folder).
    QcScreen(QcSession& session, const QString& iconFolder, QWidget* parent = nullptr);
    ~QcScreen() override;

    // What the screen does when it closes (the station ends its event loop).
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    // What Ctrl+Alt+Y opens (the data-conditions dialog); nothing until it is set.
    void setOnDataConditions(std::function<void()> open) { m_onDataConditions = std::move(open); }
    // What the 품목명 button opens; it returns when the dialog has closed, false when it
    // could not open (its message has been shown; the day is not queried again then).
    void setOnItemNames(std::function<bool()> open) { m_onItemNames = std::move(open); }
    // The chart window of the shown rows (the chart button and F8).
    void setOnCharts(std::function<void()> open) { m_onCharts = std::move(open); }
    // The change log window (the 변경기록 button).
    void setOnChangeLog(std::function<void()> open) { m_onChangeLog = std::move(open); }
    // How an exported file or its folder is opened: false when nothing could open it. The
    // desktop's program for the file type unless set.
    void setFileOpener(std::function<bool(const QString& path)> open) { m_openFile = std::move(open); }

    // The buttons, in the order the user meets them.
    void pressProductionQuery();
    void pressWrittenQuery();
    void pressSave();
    void pressExport();
    void pressItemNames();
    void pressExit();
    void pressCharts();

    QcGridModel& model() { return *m_model; }
    DateField& dateField() { return *m_date; }
    QTableView& grid() { return *m_grid; }

    // MainScreen
    void setScreenEnabled(bool enabled) override { setEnabled(enabled); }

    // StatusText: the word-wrapped status label.
    void setText(const QString& text) override;
    QString text() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* addButton(const QString& caption, const QString& objectName, const QString& tooltip,
                           const QIcon& icon);
    // False when the grid holds typed values that are not saved and the user keeps them.
    bool typedValuesMayGo();
    // What an open cell editor holds goes into its cell first, whatever the user does next.
    bool typedValueAllowed(int column, double value);
    void finishTyping();
    // Every column as wide as the largest value its field allows, and its caption.
    void fitColumnWidths();
    void runProductionQuery();
    // Enter in the grid: the cell below becomes current.
    void moveDown();
    // The mark over the grid while it holds the written rows.
    void showWrittenMode();
    // rowsShown: the grid already holds the session's rows.
    void bindResult(bool loaded, bool rowsShown);
    void followCurrentRow(const QModelIndex& current);

    QcSession& m_session;
    QcGridModel* m_model;
    // The grid's editors: the scrolling columns' and the frozen columns'.
    QcGridDelegate* m_delegate = nullptr;
    QcGridDelegate* m_frozenDelegate = nullptr;
    DateField* m_date = nullptr;
    QComboBox* m_unit = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_mode = nullptr;
    QTableView* m_grid = nullptr;
    QString m_statusText;
    std::function<void()> m_onClose;
    std::function<void()> m_onDataConditions;
    std::function<bool()> m_onItemNames;
    std::function<void()> m_onCharts;
    std::function<void()> m_onChangeLog;
    std::function<bool(const QString& path)> m_openFile;
};

} // namespace tovrel::qc
