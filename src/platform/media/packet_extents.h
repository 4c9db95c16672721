#pragma once

// Where each stream of a container begins and ends, as counted by reading its packets, and where the stamps
// of its clock jump on the way.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
struct AVFormatContext;
struct AVPacket;
}

namespace platform::media {

class MediaInput;

// A step of stamps that count `wrap_bits` bits, as the shorter way round: a clock set back shows as one that
// wraps ahead.
std::int64_t Unwrapped(std::int64_t step, int wrap_bits);

// Decoding times run on in the order of the packets, where the times at which pictures are shown step back
// and forth. Where a packet is stamped with the time it is shown alone, the library guesses the other from
// the packets before it, across a jump of the stamps too late: no packet is decoded after it is shown.
std::int64_t DecodingTime(const AVPacket& packet);

// A place where a stream's stamps jump, in its own ticks: the decoding time that the packet after it is
// stamped with, what the jump takes off the stamps of the packets after it, and how far the stamps jump
// beyond that packet's place on the stream's time line.
struct StampJump {
    std::int64_t stamped = 0;
    std::int64_t shift = 0;
    std::int64_t by = 0;
};

// Where a stream's packets begin and end, in its own ticks, as counted by reading them all. Where its clock
// jumps, the packets after the jump follow on from those before it, as the pictures of a title do.
struct Extent {
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    std::int64_t end = std::numeric_limits<std::int64_t>::min();
    /// Where decoding ends, and the length of the last packet, for pictures shown after they are decoded.
    std::int64_t decoded_end = std::numeric_limits<std::int64_t>::min();
    std::int64_t last_duration = 0;
    bool untimed = false;  ///< Some packet has a decoding time only.
    /// The longest that a packet so far is shown after it is decoded, as pictures that others refer to are.
    std::int64_t held_back = 0;

    /// The decoding time of the last packet that has one, as the container stamps it.
    std::optional<std::int64_t> last_stamped;
    /// What the jumps so far take off the stamps of the packets after them.
    std::int64_t shift = 0;
    /// The jumps met, in order.
    std::vector<StampJump> jumps;

    /// Takes a jump of the stamps out of the decoding time `dts` of a packet of `duration`, and answers what
    /// to take off its times.
    std::int64_t Follow(std::int64_t dts, std::int64_t duration, std::int64_t longest_gap, int wrap_bits);
};

/// Where a second pass over the container starts: at a byte, or at the last key frame before a time, which
/// its index finds.
struct CountFrom {
    std::int64_t byte = 0;
    std::optional<std::int64_t> microseconds;
};

// Counts a packet read from `format` in the extent of its stream; keys as in `CountPackets`.
void CountPacket(const AVFormatContext& format, const AVPacket& packet, bool by_id,
                 std::map<int, Extent>& extents);

// The streams of a second pass over the container, which may meet them in another order, are matched by
// their id where the container gives one.
std::map<int, Extent> CountPackets(const std::shared_ptr<MediaInput>& input, bool by_id,
                                   const CountFrom& from);

}  // namespace platform::media
