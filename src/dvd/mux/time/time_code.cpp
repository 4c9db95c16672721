/*
 * Converts between ticks and frame-counted times through one table of frame period, frames per
 * second and rate code for each video type. Both directions count whole frames, so a part of a
 * frame is lost on the way to HMSF.
 */
#include "dvd/mux/time/time_code.h"

#include <algorithm>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/bcd.h"

namespace {

struct FrameCounting {
    Ticks frame_period;
    int frames_per_second;
    std::uint32_t rate_code;
};

constexpr FrameCounting kPALCounting{2 * kPALFieldTicks, 25, 0b01};
constexpr FrameCounting kNTSCCounting{2 * kNTSCFieldTicks, 30, 0b11};

const FrameCounting* FindCounting(VideoType type) {
    if (type == VideoType::PAL) return &kPALCounting;
    return type == VideoType::NTSC ? &kNTSCCounting : nullptr;
}

std::uint32_t TwoBCDDigits(std::uint32_t value) { return ToBcd(value % 100); }

}  // namespace

HMSF TicksToHMSF(Ticks ticks, VideoType type) {
    const FrameCounting* counting = FindCounting(type);
    if (!counting) QK_X::Throw(msg::kUnknownVideoType);

    // In PAL, frame 90137 is 3605 seconds and 12 frames, which gives 1:00:05 and frame 12.
    const std::int64_t frames = std::max<Ticks>(ticks, 0) / counting->frame_period;
    const std::int64_t seconds = frames / counting->frames_per_second;
    return {.hours = static_cast<std::uint16_t>(seconds / 3600),
            .minutes = static_cast<std::uint16_t>(seconds / 60 % 60),
            .seconds = static_cast<std::uint16_t>(seconds % 60),
            .frames = static_cast<std::uint16_t>(frames % counting->frames_per_second)};
}

Ticks HMSFToTicks(const HMSF& time, VideoType type) {
    const FrameCounting* counting = FindCounting(type);
    if (!counting) return 0;

    const std::int64_t seconds = (time.hours * 60 + time.minutes) * 60 + time.seconds;
    return (seconds * counting->frames_per_second + time.frames) * counting->frame_period;
}

std::uint32_t TicksToBCDTime(Ticks ticks, VideoType type) {
    const HMSF time = TicksToHMSF(ticks, type);
    // TicksToHMSF has thrown for an unknown type, so the lookup cannot be null here. Frames stay
    // below 30, so their BCD form leaves the top two bits to the rate code: PAL frame 12 gives
    // 0x40 | 0x12 = 0x52.
    return TwoBCDDigits(time.hours) << 24 | TwoBCDDigits(time.minutes) << 16 |
           TwoBCDDigits(time.seconds) << 8 | FindCounting(type)->rate_code << 6 | TwoBCDDigits(time.frames);
}
