#pragma once

#include <functional>

class QKeyEvent;

namespace tovrel {

// The keys the main screen of either station answers: Esc ends it, F8 opens its charts and
// Ctrl+Alt+Y the data-conditions dialog. An action left empty lets its key pass.
struct StationKeys {
    std::function<void()> exit;
    std::function<void()> charts;
    std::function<void()> dataConditions;
};

// True when the key was one of them and its action ran.
bool handleStationKey(const QKeyEvent& event, const StationKeys& keys);

} // namespace tovrel
