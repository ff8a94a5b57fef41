#pragma once

#include "platform/core/clock.h"
#include "printpipe/listener_state.h"
#include "shell/settings.h"

#include <QColor>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QTimer>
#include <functional>
#include <optional>

class QLabel;

namespace tovrel {

// The print pipeline's state as the plant-room station shows it, read from the listener's
// state file in the working folder: whether a listener runs and receives, today's lines and
// stored records, what waits or was set aside, the printer, the capture, the last line and
// the last stored batch. Each state has its words and its colour, so a plant-room operator
// sees from across the room whether the paper and the records are safe. The file is
// watched, with a slow look as well (a folder on a share may not tell of changes, and
// silence is a matter of time passing); a record the listener stored calls
// `onRecordsStored`, so the panel-status screen reloads at once.
class PipelineStatusPanel final : public QFrame {
public:
    static constexpr int kLookMs = 5000;

    // What the panel shows first, from the most pressing down: the badge's state.
    enum class State { NeverRan, Unreadable, Stopped, Silent, FromSnapshot, Receiving };
    // How loudly: the badge's and the warnings' colours.
    enum class Look { Neutral, Good, Warning, Alarm };

    PipelineStatusPanel(QString stateFile, const Clock& clock, PipelineWatchSettings watch,
                        QWidget* parent = nullptr);

    void setOnRecordsStored(std::function<void()> onStored) { m_onStored = std::move(onStored); }
    // Reads the file now (the watcher and the timer call it too).
    void reload();

    const std::optional<printpipe::ListenerState>& state() const { return m_state; }
    State currentState() const;
    Look look() const;
    QColor colour() const { return colourOf(look()); }
    static QColor colourOf(Look look);

    // The badge: the state in a few words.
    QString stateText() const;
    // Today's figures, or what to do when the pipeline never ran here.
    QString summaryText() const;
    // What needs someone's hands, joined by " / "; empty when nothing does.
    QString warningText() const;
    bool warns() const { return !warningText().isEmpty(); }
    // The last line received and the last batch stored.
    QString lastLineText() const;

private:
    bool silent() const;
    void showState();

    QString m_path;
    bool m_fileThere = false; // the state file exists, whether it could be read or not
    const Clock& m_clock;
    PipelineWatchSettings m_watch;
    QFileSystemWatcher m_watcher;
    QTimer m_look;
    QLabel* m_badge = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_lastLine = nullptr;
    QLabel* m_warning = nullptr;
    std::optional<printpipe::ListenerState> m_state;
    std::function<void()> m_onStored;
};

} // namespace tovrel
