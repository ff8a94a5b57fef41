#pragma once

#include "platform/core/located_error.h"

#include <QString>
#include <source_location>

namespace tovrel::localtable {

// Why a local table operation failed. The number is what the error handler shows.
enum class TableErrorKind {
    NotFound = 7001,    // no table file of that name
    Locked = 7002,      // another opening holds the table (after all lock retries)
    Conflict = 7003,    // the file changed under a buffered edit; nothing was written
    NoSuchField = 7004, // a field name or number the table does not have
    BadValue = 7005,    // a value that the field cannot hold (too wide a number, wrong kind)
    NoRecord = 7006,    // an edit with the record pointer at the end, or on a vanished record
    BadLayout = 7007,   // a field list that cannot be a table (name too long, bad width)
    FileError = 7008,   // the file could not be read or written
    AliasInUse = 7009,  // a workspace alias already names another slot
    EmptySlot = 7010,   // a workspace slot without a table
};

class TableError : public LocatedError {
public:
    TableError(TableErrorKind kind, const QString& message,
               std::source_location where = std::source_location::current())
        : LocatedError(static_cast<int>(kind), message, {}, where), m_kind(kind) {}

    TableErrorKind kind() const { return m_kind; }

private:
    TableErrorKind m_kind;
};

} // namespace tovrel::localtable
