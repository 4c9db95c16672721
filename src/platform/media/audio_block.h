#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::media {

/// Interleaved signed 16-bit samples, `channels` to a sample frame.
struct AudioBlock {
    std::int32_t sample_rate = 0;
    std::int32_t channels = 0;
    /// The channel mask of the layout, 0 when the order is not the standard one.
    std::uint64_t channel_mask = 0;
    /// Seconds from the container's start of the first frame; empty when the stream gives no time.
    std::optional<double> time;
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

}  // namespace platform::media
