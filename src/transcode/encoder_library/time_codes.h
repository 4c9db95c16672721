#pragma once

#include <cstddef>
#include <cstdint>

namespace Vidurer {

/// A position in a stream: six words, of which the engine uses kind `kFrameCount` and the value.
struct ZentTimeCode {
    static constexpr std::uint32_t kFrameCount = 3;  ///< The value counts pictures, or sample frames.

    std::uint32_t kind = kFrameCount;
    std::uint32_t reserved1 = 0;
    std::uint32_t value = 0;
    std::uint32_t reserved3 = 0;
    std::uint32_t reserved4 = 0;
    std::uint32_t reserved5 = 0;

    static ZentTimeCode Frames(std::uint32_t count) { return {.value = count}; }
};

/// A request placed on the timeline of the video, at the picture its time code names: 64 bytes.
struct ZentTimelineObject {
    /// The picture starts a closed group of pictures.
    static constexpr std::uint32_t kGOPRequest = 0x10001;
    /// The group time codes count on from here; `value` is the time code in milliseconds.
    static constexpr std::uint32_t kTimecode = 8;

    std::uint32_t size = sizeof(ZentTimelineObject);
    std::uint32_t kind = 0;
    std::uint8_t reserved[40] = {};
    std::uint32_t value = 0;
    std::uint8_t tail[12] = {};
};
static_assert(sizeof(ZentTimelineObject) == 64 && offsetof(ZentTimelineObject, value) == 48);

}  // namespace Vidurer
