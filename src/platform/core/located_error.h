#pragma once

#include <QString>
#include <source_location>
#include <stdexcept>

namespace tovrel {

// An error that no routine handles itself. It carries what the global error handler
// shows: a number, the message, the text of the failing statement and where it was raised.
class LocatedError : public std::runtime_error {
public:
    LocatedError(int number, const QString& message, const QString& statement = {},
                 std::source_location where = std::source_location::current());

    int number() const { return m_number; }
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    int line() const { return static_cast<int>(m_where.line()); }
    QString routine() const;
    QString file() const { return QString::fromUtf8(m_where.file_name()); }

private:
    int m_number;
    QString m_message;
    QString m_statement;
    std::source_location m_where;
};

} // namespace tovrel
