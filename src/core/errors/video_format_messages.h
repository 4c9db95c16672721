#pragma once

#include <cstdint>

namespace msg {

/// The DVD error for video that is neither PAL nor NTSC. It has no text of its own.
inline constexpr std::int32_t kBadVideoFormatCode = -19007;

}  // namespace msg
