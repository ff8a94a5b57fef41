#pragma once

#include "platform/db/connections.h"

#include <source_location>

namespace tovrel::db {

// One transaction on a connection: begun by the constructor, rolled back by the
// destructor unless committed. Batches of writes run in one, which also makes them fast
// (a save of 150 trucks takes a fraction of the autocommit time). Not nestable.
class Transaction {
public:
    // Throws DbException when the transaction cannot begin.
    explicit Transaction(const Connection& connection, std::source_location where = std::source_location::current());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DbException when the commit fails; the transaction is then rolled back.
    void commit(std::source_location where = std::source_location::current());
    void rollback();

private:
    Connection m_connection;
    bool m_active = false;
};

} // namespace tovrel::db
