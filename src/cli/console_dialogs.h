#pragma once

#include "platform/core/dialogs.h"

namespace tovrel {

// Dialogs for runs without a screen (headless commands, and stations started with
// TOVREL_DIALOGS=console): messages go to stderr as "title: text", questions are answered No.
class ConsoleDialogs final : public Dialogs {
public:
    void message(const QString& text, const QString& title = {}, Icon icon = Icon::None) override;
    bool ask(const QString& text, const QString& title, Icon icon = Icon::Question) override;
    void notice(const QString&) override {}
};

} // namespace tovrel
