#pragma once

#include "shell/update_source.h"

namespace tovrel::test {

// An update source that never has a newer version: stations under test start straight on.
class NoUpdate final : public UpdateSource {
public:
    double publishedVersion(const QString&, const QString&, const QString&) override { return 0; }
};

} // namespace tovrel::test
