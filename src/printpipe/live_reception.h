#pragma once

#include "printpipe/capped_message.h"
#include "printpipe/capture_lines.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <functional>

namespace tovrel {
class Dialogs;
}

namespace tovrel::printpipe {

// The panel's printer output as it arrives on a device (a serial port): cut at "/" like a
// replayed capture, every line handed to `supprt` with its line feed as the replay does.
class LiveReception : public QObject {
    Q_OBJECT
public:
    LiveReception(QIODevice& device, std::function<void(const QByteArray&)> supprt, Dialogs& dialogs,
                  const Clock& clock, QObject* parent = nullptr);

    // Takes what has arrived; runs by itself whenever the device has bytes.
    void readArrived();
    // Whether part of a line has arrived and waits for its end.
    bool holdsPartOfALine() const { return m_lines.holdsPart(); }

private:
    QIODevice& m_device;
    std::function<void(const QByteArray&)> m_supprt;
    Dialogs& m_dialogs;
    CaptureLines m_lines;
    CappedMessage m_tooLong; // noise on the line drops bytes by the million
};

} // namespace tovrel::printpipe
