#pragma once

#include "panel/day_row.h"
#include "panel/panel_pages.h"
#include "panel/panel_servers.h"
#include "platform/localtable/local_tables.h"
#include "platform/localtable/table_data.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovrel {
class Clock;
class Dialogs;
class StatusText;
class WorkFolder;
struct RunState;
namespace db {
class Connections;
}
} // namespace tovrel

namespace tovrel::panel {

// What the panel-status routines work with. `reconnect` drops every connection of the run
// and opens them again (the QC connection then is nhnd1); the outcome is in `connck`, a
// failure has shown its own message.
struct PanelContext {
    RunState& state;
    db::Connections& connections;
    Dialogs& dialogs;
    const Clock& clock;
    const WorkFolder& work;
    std::function<void()> reconnect;
    // Called between the steps of a load (connection, each read, the sums), so that a
    // screen can let its event loop run: each step stays short, the whole load does not.
    std::function<void()> betweenSteps = [] {};
    // The report collectors open their working tables (s_chul, s_chul1, s_chul2) here; the
    // import reaches both units' panel servers with these.
    localtable::LocalTables* workingTables = nullptr;
    PanelServers panelServers{};
};

// The local tables of the pages and the error-rate print, under the working folder.
inline const QString kPage2BatchesTable = QStringLiteral("excel\\OCHA_DISP1");
inline const QString kPage2ErrorsTable = QStringLiteral("excel\\EXCHUL");
inline const QString kErrorRateBatchesTable = QStringLiteral("excel\\ocha_chul1");
inline const QString kErrorRateTable = QStringLiteral("excel\\ocha_chul");

// The caption of the main window for a page ("판넬현황 시스템(계량공정)" or "(실시간)").
QString panelCaption(const QString& company, const QString& system, int unit);
inline const QString kPage1System = QStringLiteral("판넬현황 시스템(계량공정)");
inline const QString kPage2System = QStringLiteral("판넬현황 시스템(실시간)");

// The loads of the two pages (disp_chul, disp_chul2) and the error-rate tables, without
// widgets: the screen binds what they leave here.
class PanelSession {
public:
    explicit PanelSession(PanelContext context);

    RunState& state();
    PanelContext& context() { return m_ctx; }
    QDate today() const;

    // Page 1 of the work date and the unit v_bp. False when the connection or a read
    // failed (the grid stays empty; a failed read is on the status line).
    bool disp_chul(const QDate& workDate, const QString& kind, StatusText& status);
    // Page 2: the loads outside the bands, with the day's batch and error counts. `status`
    // (the screen's second status line) is cleared; what went wrong goes to `failures`
    // (the first line, where the screen tells of failures), or to `status` without one.
    bool disp_chul2(const QDate& workDate, const QString& kind, StatusText& status,
                    StatusText* failures = nullptr);

    const Page1& page1() const { return *m_page1; }
    // The same page, shared: a grid keeps showing the page it has while the next load runs.
    std::shared_ptr<const Page1> sharedPage1() const { return m_page1; }
    // excel\EXCHUL as written: the deleted rows are the loads inside every band.
    const localtable::TableData& page2() const { return m_page2; }
    double totalM3() const { return m_totalM3; }
    int batchCount() const { return m_batchCount; }
    int errorCount() const { return m_errorCount; }
    QString caption() const { return m_caption; }

    // The error-rate print's data for the work date and unit, as its button gathers it: the
    // day collector 파일유무검사 writes octempSv and opens it as s_chul; from its rows
    // excel\ocha_chul1 and excel\ocha_chul are written, tot_m3, cnt_bat and ocha_cnt set,
    // and s_chul is closed. The rows of ocha_chul, or nullopt when it stopped (its message
    // shown).
    std::optional<localtable::TableData> errorRateData(const QDate& workDate);

    // The path a local table of the working folder is written to.
    QString tablePath(const QString& table) const;

    // Where the report collectors open their working tables: the run's, or for a session
    // made without them (the command line, a tool) its own, closed with the session.
    localtable::LocalTables& workingTables() {
        return m_ctx.workingTables ? *m_ctx.workingTables : m_ownTables;
    }

private:
    struct Day {
        bool ok = false;
        std::vector<DayRow> joined;
    };
    Day loadDay(const QDate& workDate, const QString& kind, StatusText& status);
    bool writeTables(std::initializer_list<std::pair<QString, const localtable::TableData*>> tables,
                     StatusText& status);
    QString statusLine(const QString& phrase) const;

    PanelContext m_ctx;
    localtable::LocalTables m_ownTables;
    std::shared_ptr<const Page1> m_page1 = std::make_shared<const Page1>();
    localtable::TableData m_page2;
    double m_totalM3 = 0;
    int m_batchCount = 0;
    int m_errorCount = 0;
    QString m_caption;
};

} // namespace tovrel::panel
