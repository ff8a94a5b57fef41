/*
 * Stacks the tool buttons, the panel-status screen and the pipeline status in one widget. The
 * constructor leaves it empty; setUp() fills it and is meant to run once, when the main screen and
 * the tools exist. Clicks go to the tools, and newly stored records refresh the main screen.
 */
#include "station/plant_room_frame.h"

#include "shell/main_screen.h"
#include "station/pipeline_status_panel.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovrel {

PlantRoomFrame::PlantRoomFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("plantRoomFrame"));
}

// The connected lambdas keep references to `tools` and `mainScreen`, so both must live as long as
// the buttons and the status panel can call them.
void PlantRoomFrame::setUp(QWidget* panelScreen, MainScreen& mainScreen, PlantRoomTools& tools,
                           const QString& stateFile, const Clock& clock, const PipelineWatchSettings& watch) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    for (const PlantRoomTools::Entry& entry : PlantRoomTools::entries()) {
        auto* button = new QToolButton(this);
        button->setText(entry.caption);
        button->setObjectName(entry.objectName);
        button->setToolTip(tools.toolTip(entry.tool));
        button->setAutoRaise(true);
        const PlantRoomTools::Tool tool = entry.tool;
        connect(button, &QToolButton::clicked, this, [&tools, tool] { tools.open(tool); });
        row->addWidget(button);
        m_buttons.emplace_back(tool, button);
    }
    row->addStretch(1);

    m_status = new PipelineStatusPanel(stateFile, clock, watch, this);
    m_status->setOnRecordsStored([&mainScreen] { mainScreen.refreshDisplay(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row);
    // Being the only part with a stretch factor, the screen gets the spare height.
    layout->addWidget(panelScreen, 1);
    layout->addWidget(m_status);
}

// Gives null before setUp() has made the buttons.
QToolButton* PlantRoomFrame::toolButton(PlantRoomTools::Tool tool) const {
    for (const auto& [t, button] : m_buttons)
        if (t == tool) return button;
    return nullptr;
}

} // namespace tovrel
