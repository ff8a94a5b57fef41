#pragma once

#include "platform/core/dialogs.h"

namespace tovrel {

// Keeps the connect routine's failure message for the caller to show in its own way (under
// its own title, as one line of a list of plants).
class KeptMessage final : public Dialogs {
public:
    void message(const QString& text, const QString&, Icon) override { kept = text; }
    bool ask(const QString&, const QString&, Icon) override { return false; }
    void notice(const QString&) override {}
    QString kept;
};

} // namespace tovrel
