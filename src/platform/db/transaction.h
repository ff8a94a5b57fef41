#pragma once

#include "platform/db/connections.h"

#include <optional>
#include <source_location>

namespace tovrel::db {

// One transaction on a connection: begun by the constructor, rolled back by the
// destructor unless committed. Batches of writes run in one, which also makes them fast
// (a save of 150 trucks takes a fraction of the autocommit time). Not nestable.
class Transaction {
public:
    // Throws DbException when the transaction cannot begin.
    explicit Transaction(const Connection& connection,
                         std::source_location where = std::source_location::current());
    // Begins without throwing, for routines that show a failure under their own title:
    // beginError() tells why it could not begin (a closed or lost connection).
    struct NoThrow {};
    Transaction(const Connection& connection, NoThrow);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbException when the commit fails; the transaction is then rolled back.
    void commit(std::source_location where = std::source_location::current());
    void rollback();
    // The commit without throwing: the error when it failed (the transaction is then
    // rolled back), nothing when it committed.
    [[nodiscard]] std::optional<DbError> tryCommit();
    const std::optional<DbError>& beginError() const { return m_beginError; }

private:
    Connection m_connection;
    bool m_active = false;
    std::optional<DbError> m_beginError;
};

} // namespace tovrel::db
