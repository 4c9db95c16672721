#include "mpegparse/audio/time_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int32_t RoundToFrame(double frames, FrameRounding rounding) {
    constexpr double kTolerance = 1e-7;
    const double half = rounding == FrameRounding::Nearest ? 0.5 : 0;
    const double whole = rounding == FrameRounding::Up ? std::ceil(frames - kTolerance)
                                                       : std::floor(frames + half + kTolerance);
    return whole > 0
               ? static_cast<std::int32_t>(std::min<double>(whole, std::numeric_limits<std::int32_t>::max()))
               : 0;
}

std::int32_t frame_time_stream::FrameAtTime(double time, FrameRounding rounding) const {
    return RoundToFrame((time - time_origin_) / frame_duration_, rounding);
}

std::int32_t frame_time_stream::FrameAtByte(std::uint64_t offset, FrameRounding rounding) const {
    if (offset < byte_origin_ || bytes_per_frame_ == 0) return 0;
    return RoundToFrame(static_cast<double>(offset - byte_origin_) / bytes_per_frame_, rounding);
}
