#pragma once

#include <QString>

namespace tovrel {

// Starts a separate program and does not wait for it (the updater). Tests record the call.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // False when the program could not be started.
    virtual bool startDetached(const QString& program, const QString& workingFolder) = 0;
};

class ProcessLauncher final : public ProgramLauncher {
public:
    bool startDetached(const QString& program, const QString& workingFolder) override;
};

} // namespace tovrel
