/*
 * Keeps named clean-up steps and runs them once, reporting a failed step on stderr.
 */
#include "shell/run_cleanup.h"

#include <cstdio>
#include <exception>

namespace tovrel {

void RunCleanup::add(QString name, std::function<void()> step) {
    m_steps.push_back({std::move(name), std::move(step)});
}

void RunCleanup::run() {
    if (m_ran) return;
    // Set before the steps, so a step that calls run() again returns at once.
    m_ran = true;
    for (const Step& step : m_steps) {
        try {
            step.action();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tovrel: clean-up step %s failed: %s\n", qPrintable(step.name), e.what());
        }
    }
}

} // namespace tovrel
