/*
 * Builds a 64-bit seed from two 32-bit draws of std::random_device.
 */
#include "platform/core/random.h"

namespace tovrel {

std::uint64_t freshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace tovrel
