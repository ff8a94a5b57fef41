#pragma once

#include "platform/core/optional_number.h"

#include <QTest>

#include <optional>

// Failure messages of QCOMPARE on optional numbers: the value, or "null".
namespace QTest {
template <> inline char* toString(const std::optional<double>& value) {
    return value ? QTest::toString(*value) : qstrdup("null");
}
template <> inline char* toString(const tovrel::OptionalNumber& value) {
    return value ? QTest::toString(*value) : qstrdup("null");
}
} // namespace QTest
