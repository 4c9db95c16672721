#pragma once

#include "core/errors/mux_messages.h"

// Values that the information files have no code for.
namespace msg {

inline constexpr auto kIllegalAspectRatio = Inconsistency("Illegal Video Still aspect ratio.");
inline constexpr auto kIllegalVideoFormat = Inconsistency("Illegal Still Video format.");
inline constexpr auto kIllegalVideoType = Inconsistency("Illegal Video type.");
inline constexpr auto kIllegalPictureResolution = Inconsistency("Illegal picture resolution.");

}  // namespace msg
