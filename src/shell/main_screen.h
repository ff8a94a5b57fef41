#pragma once

namespace tovrel {

// What routines ask of the main screen they reach through RunState::tovrel. The QC screen
// has no refresh timer; the panel-status screen has all of it.
class MainScreen {
public:
    virtual ~MainScreen() = default;

    // Dialogs disable the main screen while they are open.
    virtual void setScreenEnabled(bool enabled) = 0;
    // Screens that close switch the main screen's refresh timer back on, when it has one.
    virtual bool hasRefreshTimer() const { return false; }
    virtual void startRefreshTimer() {}
    // Screens opened over the main screen hold its refresh while they are open.
    virtual void stopRefreshTimer() {}
    // The actual-record save asks for a fresh display.
    virtual void refreshDisplay() {}
};

} // namespace tovrel
