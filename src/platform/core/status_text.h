#pragma once

#include <QString>

namespace tovrel {

// The status label of a screen as routines write it: a line set anew, or a line appended
// after a carriage return. Screens show it word-wrapped; tests read the text.
class StatusText {
public:
    virtual ~StatusText() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    void set(const QString& line) { setText(line); }
    void append(const QString& line) { setText(text() + u'\r' + line); }
};

// Status text kept in memory: headless commands and tests.
class PlainStatusText final : public StatusText {
public:
    void setText(const QString& text) override { m_text = text; }
    QString text() const override { return m_text; }

private:
    QString m_text;
};

} // namespace tovrel
