#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::media {

/// What the container says of a packet besides its bytes, such as samples to leave out at the start of the
/// sound or a new palette; only the decoders of this layer read it.
class PacketExtras;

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
    /// Null when there is nothing more to say.
    std::shared_ptr<const PacketExtras> extras;
};

}  // namespace platform::media
