#pragma once

#include "platform/core/located_error.h"

namespace tovrel::xlsx {

// A workbook that cannot be read or written: a missing or damaged template, a part that is
// not there, a cell outside the sheet, a file that cannot be saved. The text says which.
class XlsxError : public LocatedError {
public:
    explicit XlsxError(const QString& message, std::source_location where = std::source_location::current())
        : LocatedError(0, message, {}, where) {}
};

} // namespace tovrel::xlsx
