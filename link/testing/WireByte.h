#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

// One byte a port took, with every pause asked for after it, in order.
struct WireByte {
    std::uint8_t byte = 0;
    std::vector<std::int32_t> pausesMs;

    bool operator==(const WireByte&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WireByte& wireByte);
