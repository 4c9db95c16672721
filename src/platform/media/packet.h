#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::media {

/// One packet of one stream, as the container stores it. Times are seconds from the container's start.
struct Packet {
    /// `StreamFacts::index` of its stream.
    std::int32_t stream = -1;
    std::vector<std::uint8_t> data;
    std::optional<double> pts;
    std::optional<double> dts;
    /// 0.0 when the container gives none.
    double duration = 0.0;
    bool key = false;
    /// Where the packet starts in the medium, or -1 when the container does not say.
    std::int64_t position = -1;
};

}  // namespace platform::media
