#pragma once

#include "platform/report/layout.h"
#include "platform/report/layout_error.h"

#include <QString>
#include <variant>

namespace tovrel::report {

// Reads a layout from its text; `file` names it in errors. The first problem found is
// returned with its line and element.
std::variant<Layout, LayoutError> readLayoutText(const QString& text, const QString& file);

// Reads a layout file (UTF-8). A missing or unreadable file is an error at line 0.
std::variant<Layout, LayoutError> readLayoutFile(const QString& file);

} // namespace tovrel::report
