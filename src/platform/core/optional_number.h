#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace tovrel {

// A number that may be missing, in the eight bytes of a double: NaN stands for "no value".
// A row of the QC grid holds three dozen of them, so half the size of std::optional<double>
// counts. It reads and writes like std::optional<double> and converts to and from it.
// Our plant data never holds NaN; a NaN handed in (a server's NaN, 0/0) is stored as null.
class OptionalNumber {
public:
    constexpr OptionalNumber() noexcept = default;
    constexpr OptionalNumber(std::nullopt_t) noexcept {}
    constexpr OptionalNumber(double value) noexcept : m_value(value) {}
    constexpr OptionalNumber(const std::optional<double>& value) noexcept : m_value(value.value_or(kNull)) {}

    constexpr OptionalNumber& operator=(std::nullopt_t) noexcept {
        reset();
        return *this;
    }
    constexpr OptionalNumber& operator=(double value) noexcept {
        m_value = value;
        return *this;
    }

    bool has_value() const noexcept { return !std::isnan(m_value); }
    explicit operator bool() const noexcept { return has_value(); }
    // The value; like std::optional, only to be read when there is one.
    constexpr double operator*() const noexcept { return m_value; }
    double value() const {
        if (!has_value()) throw std::bad_optional_access();
        return m_value;
    }
    double value_or(double fallback) const noexcept { return has_value() ? m_value : fallback; }
    constexpr void reset() noexcept { m_value = kNull; }

    operator std::optional<double>() const noexcept {
        return has_value() ? std::optional<double>(m_value) : std::nullopt;
    }

    // Null equals null; values compare as doubles.
    friend bool operator==(OptionalNumber a, OptionalNumber b) noexcept {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }
    friend bool operator==(OptionalNumber a, std::nullopt_t) noexcept { return !a.has_value(); }
    // Spelled out so that a null std::optional equals a null OptionalNumber, too (the
    // standard's optional-to-value comparison would call them different).
    friend bool operator==(OptionalNumber a, const std::optional<double>& b) noexcept {
        return a == OptionalNumber(b);
    }

private:
    static constexpr double kNull = std::numeric_limits<double>::quiet_NaN();
    double m_value = kNull;
};

static_assert(sizeof(OptionalNumber) == sizeof(double));

} // namespace tovrel
