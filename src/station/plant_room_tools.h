#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/random.h"
#include "platform/db/connections.h"
#include "platform/paths/drive_map.h"
#include "platform/paths/work_folder.h"
#include "shell/run_state.h"
#include "shell/settings.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace tovrel {
class MainScreen;
namespace localtable {
class LocalTables;
}
namespace listings {
class EditorReportViewer;
}

// What the plant-room station's tools work with: the run's values, connections and local
// tables, the working folder and drive map, the settings (LPT1), messages, clock and
// random source, the plant's icons, and how to open the QC connections again.
struct PlantRoomContext {
    RunState& state;
    db::Connections& connections;
    localtable::LocalTables& tables;
    WorkFolder work;
    DriveMap drives;
    Settings settings;
    Dialogs& dialogs;
    const Clock& clock;
    Random& random;
    QString iconFolder;
    std::function<void()> reconnect;
};

// The screens the plant room reaches from the panel-status screen. Each one stops the
// panel-status screen's refresh timer while it is open and starts it again when it closes,
// so no minute refresh runs under an editor, a browse window or a report.
class PlantRoomTools {
public:
    enum class Tool { BasicData, MixFiles, MixBrowse, ProductionBrowse, Listing, Totals, ChangeLog };
    struct Entry {
        Tool tool;
        QString caption;
        QString objectName;
    };
    static const std::vector<Entry>& entries();

    // `mainScreen`: the panel-status screen (its timer, and `form_name` of the totals screen);
    // `window`: the main window the tools' windows belong to.
    PlantRoomTools(PlantRoomContext context, MainScreen& mainScreen, QWidget* mainScreenWidget,
                   QWidget* window);
    ~PlantRoomTools();

    // Opens the tool's screen; the window it opened (a modal dialog has closed already, and
    // a tool that could not open has said why): null.
    QWidget* open(Tool tool);

    // What the tooltip of a tool says (the folders the mix tools work on).
    QString toolTip(Tool tool) const;

private:
    QWidget* openBasicData();
    QWidget* openMixFiles();
    QWidget* openMixBrowse();
    QWidget* openProductionBrowse();
    QWidget* openListing();
    QWidget* openTotals();
    QWidget* openChangeLog();
    bool qcConnected();
    // The timer runs again when `window` is gone.
    QWidget* whileOpen(QWidget* window);

    PlantRoomContext m_ctx;
    MainScreen& m_mainScreen;
    QPointer<QWidget> m_mainScreenWidget;
    QPointer<QWidget> m_window;
    std::unique_ptr<listings::EditorReportViewer> m_viewer;
    QPointer<QWidget> m_totals; // the open totals screen
};

} // namespace tovrel
