#pragma once

#include "listings/report_printing.h"
#include "listings/totals_job.h"
#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/devices/line_printer.h"
#include "platform/paths/work_folder.h"
#include "platform/ui/date_field.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace tovrel::listings {

// What the super-print totals screen works with: the folder of the day capture files and
// work files, the mix file folder's working folder and current mix number (for the mix
// code check), the clock (today's date is refused), messages, LPT1, the report viewer,
// and the screen that opened it (`form_name`: disabled while this one is open, its window
// caption set when a job starts).
struct TotalsScreenContext {
    QString folder;
    WorkFolder work;
    int mixNumber = 0;
    const Clock& clock;
    Dialogs& dialogs;
    LinePrinter printer;
    ReportViewer& viewer;
    QPointer<QWidget> opener;
};

inline const QString kTotalsTitle = QStringLiteral("슈퍼프린트 자료 집계");
inline const QString kVerifyingCaption = QStringLiteral("프로그램 검증중");
inline const QString kUnknownCode = QStringLiteral("선택하신 코드가 없습니다. 다시 확인하세요!!!");
inline const QString kBusyNote = QStringLiteral("자료집계중... 잠시만 기다려주세요!!!");

// `tot_day1`: a window of its own above its opener, with a title and a close button.
// Clicking an option, the selected one too, runs its job at once; Esc closes the screen.
class TotalsScreen final : public QWidget {
public:
    explicit TotalsScreen(TotalsScreenContext context);
    ~TotalsScreen() override;

    QLineEdit* startDate() const { return m_from; }
    QLineEdit* endDate() const { return m_to; }
    QLineEdit* totalField() const { return m_total; }
    QLineEdit* codeField() const { return m_code; }
    QButtonGroup* options() const { return m_options; }
    QLabel* busyNote() const { return m_busy; }

    // The job of an option, as a click on it runs it.
    void runOption(TotalsOption option);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkCode();
    bool escapeDuringJob();
    void escapeKey();

    TotalsScreenContext m_ctx;
    DateField* m_from = nullptr;
    DateField* m_to = nullptr;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_code = nullptr;
    QButtonGroup* m_options = nullptr;
    QLabel* m_busy = nullptr;
    bool m_running = false;
    bool m_escape = false;
    qint64 m_lastEvents = 0;
};

} // namespace tovrel::listings
