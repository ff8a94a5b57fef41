#pragma once

#include "platform/core/dialogs.h"

#include <QStringList>

namespace tovrel::bench {

// Messages are kept, not shown: a benchmark checks after a job that it met none it did
// not expect (a failed query says so here, not on a screen).
class QuietDialogs final : public Dialogs {
public:
    void message(const QString& text, const QString& title, Icon) override {
        m_messages << title + QStringLiteral(": ") + text;
    }
    bool ask(const QString&, const QString&, Icon) override { return true; }
    void notice(const QString&) override {}

    const QStringList& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    QStringList m_messages;
};

} // namespace tovrel::bench
