#pragma once

#include "platform/core/dialogs.h"

#include <QString>

namespace tovrel {

// Keeps a routine's failure message for the caller to show under its own title; answers
// every question No.
class KeptMessage final : public Dialogs {
public:
    void message(const QString& text, const QString&, Icon) override { kept = text; }
    bool ask(const QString&, const QString&, Icon) override { return false; }
    void notice(const QString&) override {}
    QString kept;
};

} // namespace tovrel
