#pragma once

#include "panel/panel_print_actions.h"
#include "platform/ui/date_field.h"
#include "shell/main_screen.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace tovrel {
class Clock;
class Dialogs;
class StatusText;
class WorkFolder;
namespace report {
class ReportEngine;
}
} // namespace tovrel

namespace tovrel::panel {

class Page1Model;
class Page2Model;
class PanelSession;

// The panel-status screen (caption "동하중 관리", no title bar): the work date, the query
// period, the unit and data-kind selectors, the two pages, the day's counts, two status
// lines and the print buttons, refreshed every minute while the work date is today. While
// it is open it is the main screen the run's other routines reach as `tovrel`.
class PanelScreen final : public QWidget, public MainScreen {
public:
    static inline const QString kCaption = QStringLiteral("동하중 관리");
    static constexpr int kRefreshMs = 60000;

    PanelScreen(PanelSession& session, Dialogs& dialogs, const WorkFolder& work,
                report::ReportEngine& reports, const QString& iconFolder, QWidget* parent = nullptr);
    ~PanelScreen() override;

    // What the screen does when it closes (the station ends its event loop).
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    // What Ctrl+Alt+Y opens (the data-conditions dialog).
    void setOnDataConditions(std::function<void()> open) { m_onDataConditions = std::move(open); }

    // The controls, in the order the user meets them.
    void leaveWorkDate();
    void chooseUnit(int index);
    void chooseKind(int index);
    void clickPage(int page); // 1 or 2
    void pressDayPrint();
    void pressRawMaterialPrint();
    void pressErrorRatePrint();
    void pressCustomerPrint();
    void pressCustomerPrintPerUnit();
    void pressCustomerPrintBothUnits();
    void pressExit();
    // The day's weighing-error charts (the chart button and F8); a clicked point selects its
    // load's error row on page 1.
    void pressErrorCharts();
    void selectPage1Row(int row);
    // One tick of the refresh timer.
    void tick();

    Page1Model& page1() { return *m_page1; }
    Page2Model& page2() { return *m_page2; }
    DateField& workDate() { return *m_workDate; }
    QTimer& timer() { return m_timer; }
    QString statusText() const;
    QString secondStatusText() const;
    // The main window's caption as the last load set it.
    QString mainCaption() const { return m_mainCaption; }

    // MainScreen
    void setScreenEnabled(bool enabled) override { setEnabled(enabled); }
    bool hasRefreshTimer() const override { return true; }
    void startRefreshTimer() override { m_timer.start(); }
    void stopRefreshTimer() override { m_timer.stop(); }
    void refreshDisplay() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class StatusLine;

    QPushButton* addButton(const QString& caption, const QString& objectName, const QString& iconFile,
                           const QString& themeIcon, int fallback);
    // The form's pieces, made in the order the focus moves through them.
    QHBoxLayout* makeFields();
    void makeFigures();
    QVBoxLayout* makeStatusLines();
    QHBoxLayout* makeButtons();
    void makePages();
    QToolButton* makeChartsButton();
    // Both pages loaded once, the run-wide values of the screen, the timer.
    void openPages();
    void loadPage1();
    void loadPage2();
    void showCounts(bool shown);
    void showCaption();
    void runPrint(const QString& question, const QString& title,
                  const std::function<void(const PrintRequest&)>& action);
    PrintRequest request();
    void openDesigner();

    PanelSession& m_session;
    Dialogs& m_dialogs;
    const WorkFolder& m_work;
    report::ReportEngine& m_reports;
    QString m_iconFolder;
    Page1Model* m_page1;
    Page2Model* m_page2;
    DateField* m_workDate = nullptr;
    DateField* m_from = nullptr;
    DateField* m_to = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_total = nullptr;
    QList<QWidget*> m_counts; // the two counts and their labels
    QLabel* m_batches = nullptr;
    QLabel* m_errors = nullptr;
    std::unique_ptr<StatusLine> m_status;
    std::unique_ptr<StatusLine> m_status2;
    QTabWidget* m_pages = nullptr;
    QTableView* m_grid1 = nullptr;
    QTableView* m_grid2 = nullptr;
    QTimer m_timer;
    QString m_mainCaption;
    bool m_loading = false; // a load runs: the event loop turns between its steps
    std::function<void()> m_onClose;
    std::function<void()> m_onDataConditions;
};

} // namespace tovrel::panel
