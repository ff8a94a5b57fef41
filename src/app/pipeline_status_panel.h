#pragma once

#include "printpipe/listener_state.h"

#include <QFileSystemWatcher>
#include <QFrame>
#include <QTimer>
#include <functional>
#include <optional>

class QLabel;

namespace tovrel {

// The print pipeline's state as the plant-room station shows it, read from the listener's
// state file in the working folder: whether a listener runs, today's lines and stored
// records, what waits in the spool, the printer, the last line. It turns red and says so
// when records wait or the printer fails. The file is watched, with a slow look as well
// (a folder on a share may not tell of changes); a record the listener stored calls
// `onRecordsStored`, so the panel-status screen shows a new batch at once.
class PipelineStatusPanel final : public QFrame {
public:
    static constexpr int kLookMs = 5000;

    explicit PipelineStatusPanel(QString stateFile, QWidget* parent = nullptr);

    void setOnRecordsStored(std::function<void()> onStored) { m_onStored = std::move(onStored); }
    // Reads the file now (the watcher and the timer call it too).
    void reload();

    const std::optional<printpipe::ListenerState>& state() const { return m_state; }
    QString summaryText() const;
    QString warningText() const;
    bool warns() const { return !warningText().isEmpty(); }

private:
    void show(const std::optional<printpipe::ListenerState>& state);

    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_look;
    QLabel* m_summary = nullptr;
    QLabel* m_lastLine = nullptr;
    QLabel* m_warning = nullptr;
    std::optional<printpipe::ListenerState> m_state;
    std::function<void()> m_onStored;
};

} // namespace tovrel
