#pragma once

#include "station/plant_room_tools.h"

#include <QWidget>

class QToolButton;

namespace tovrel {

class PipelineStatusPanel;

// The plant-room station's main window content: a compact tool row over the panel-status
// screen, whose own controls stay as they are, and the print pipeline's status under it.
class PlantRoomFrame final : public QWidget {
public:
    explicit PlantRoomFrame(QWidget* parent = nullptr);

    // `panelScreen` is put in the middle; the tool row opens `tools`; the status panel reads
    // the listener's state file and asks `panelScreen` for a fresh display on a new record.
    // `clock` and `watch` tell the status panel when a quiet pipeline is silent.
    void setUp(QWidget* panelScreen, MainScreen& mainScreen, PlantRoomTools& tools, const QString& stateFile,
               const Clock& clock, const PipelineWatchSettings& watch);

    QToolButton* toolButton(PlantRoomTools::Tool tool) const;
    PipelineStatusPanel* pipelineStatus() const { return m_status; }

private:
    std::vector<std::pair<PlantRoomTools::Tool, QToolButton*>> m_buttons;
    PipelineStatusPanel* m_status = nullptr;
};

} // namespace tovrel
