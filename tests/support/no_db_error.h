#pragma once

#include "platform/db/db_error.h"

#include <QTest>
#include <optional>

// In a test function: `expression` (an std::optional<db::DbError>) holds no failure; the
// failure's text is the test's message when it does.
#define TOVREL_VERIFY_NO_DB_ERROR(expression)                                                                \
    do {                                                                                                     \
        const std::optional<::tovrel::db::DbError> failure_ = (expression);                                  \
        QVERIFY2(!failure_, failure_ ? qPrintable(failure_->summary()) : "");                                \
    } while (false)
