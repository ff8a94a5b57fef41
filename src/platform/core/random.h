#pragma once

#include <cstdint>
#include <random>

namespace tovrel {

// A uniform pseudo-random source on [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
};

// Seeded source. The value is built from the raw 64-bit draw rather than through
// std::uniform_real_distribution, whose output differs between standard libraries:
// a seed gives the same numbers on every machine.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    double next() override { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 m_engine;
};

// Seeded from the operating system; used when the user gives no seed.
std::uint64_t freshSeed();

} // namespace tovrel
