#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/random.h"
#include "platform/db/connections.h"
#include "platform/paths/drive_map.h"
#include "shell/error_handler.h"
#include "shell/run_cleanup.h"
#include "shell/run_state.h"
#include "shell/settings.h"

#include <QString>
#include <memory>

namespace tovrel {

class MainWindow;
class PlantRoomFrame;
class PlantRoomTools;
class SingleInstance;
class UpdateSource;
class ProgramLauncher;
namespace localtable {
class LocalTables;
}
namespace panel {
class PanelScreen;
class PanelSession;
} // namespace panel
namespace report {
class ReportEngine;
}
namespace qc {
class QcScreen;
class QcSession;
class WorkTables;
} // namespace qc

// What a station is given from outside; tests replace each part.
struct StationServices {
    QString workdir;
    Dialogs& dialogs;
    const Clock& clock;
    Random& random;
    UpdateSource* updates = nullptr;     // null: the published-version source of the settings' drive map
    ProgramLauncher* launcher = nullptr; // null: start programs for real
    QString lockFolder;                  // empty: the per-user runtime folder
    std::function<void(int)> endProcess; // how the error and shutdown handlers end the run
    // The screen the start-up opens as the main screen.
    enum class Screen { Qc, PanelStatus } screen = Screen::Qc;
};

// The station: the start-up in its order, the run, and the clean-up on every way out. Its
// main screen is the production QC screen, or the panel-status screen when asked for.
class QcStation {
public:
    enum class Started { Running, AlreadyRunning, Updating, Refused };

    explicit QcStation(StationServices services);
    ~QcStation();

    // Steps 1 to 12 of the start-up: everything up to the QC screen shown.
    Started start();
    // The exit clean-up: printer output off, marker erased, tables closed, connections dropped.
    void cleanUp() { m_cleanup.run(); }

    RunState& state() { return m_state; }
    db::Connections& connections() { return m_connections; }
    ErrorHandler& errors() { return m_errors; }
    MainWindow* window() { return m_window.get(); }
    qc::QcScreen* screen() { return m_screen; }
    qc::QcSession* session() { return m_session.get(); }
    panel::PanelScreen* panelScreen() { return m_panelScreen; }
    panel::PanelSession* panelSession() { return m_panelSession.get(); }
    // The plant-room station's tool row and pipeline status around the panel-status screen.
    PlantRoomFrame* plantRoom() { return m_plantRoom; }
    PlantRoomTools* plantRoomTools() { return m_tools.get(); }
    // F1 on either station.
    void showAbout();
    // The single-instance lock of each station kind: both may run side by side.
    static QString lockName(StationServices::Screen screen);
    const Settings& settings() const { return m_settings; }
    const DriveMap& drives() const { return m_drives; }
    // Called when the QC screen closes or the main window is closed from outside.
    void setOnEnd(std::function<void()> onEnd) { m_onEnd = std::move(onEnd); }

private:
    void addCleanUpSteps();
    void openQcScreen(const QString& iconFolder);
    void openPanelScreen(const QString& iconFolder);
    void openDataConditions(QWidget* parent, const QString& iconFolder);
    void openChangeLog(QWidget* parent);

    StationServices m_services;
    RunState m_state;
    WorkFolder m_work;
    Settings m_settings;
    DriveMap m_drives;
    db::Connections m_connections;
    std::unique_ptr<localtable::LocalTables> m_tables;
    std::unique_ptr<SingleInstance> m_instance;
    RunCleanup m_cleanup;
    ErrorHandler m_errors;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<qc::WorkTables> m_workTables;
    std::unique_ptr<qc::QcSession> m_session;
    qc::QcScreen* m_screen = nullptr;
    std::unique_ptr<report::ReportEngine> m_reports;
    std::unique_ptr<panel::PanelSession> m_panelSession;
    panel::PanelScreen* m_panelScreen = nullptr;
    PlantRoomFrame* m_plantRoom = nullptr;
    std::unique_ptr<PlantRoomTools> m_tools;
    std::function<void()> m_onEnd;
};

} // namespace tovrel
