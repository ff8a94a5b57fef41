#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tovrel {

// What every end of the run does, whichever way it ends (the QC screen closing, the error
// handler, the shutdown handler, a signal from the operating system): printer output
// switched off, the marker file erased, every table closed, every connection dropped.
// Steps run in the order they were added, each once; a failing step does not stop the rest.
class RunCleanup {
public:
    void add(QString name, std::function<void()> step);
    void run();
    bool hasRun() const { return m_ran; }

private:
    struct Step {
        QString name;
        std::function<void()> action;
    };
    std::vector<Step> m_steps;
    bool m_ran = false;
};

} // namespace tovrel
