#include "platform/ui/station_keys.h"

#include <QKeyEvent>

namespace tovrel {

bool handleStationKey(const QKeyEvent& event, const StationKeys& keys) {
    const auto run = [](const std::function<void()>& action) {
        if (!action) return false;
        action();
        return true;
    };
    if (event.key() == Qt::Key_Escape) return run(keys.exit);
    if (event.key() == Qt::Key_F8) return run(keys.charts);
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    if (event.key() == Qt::Key_Y && (event.modifiers() & chord) == chord) {
        // The chord is the station's even while nobody has set its dialog.
        if (keys.dataConditions) keys.dataConditions();
        return true;
    }
    return false;
}

} // namespace tovrel
