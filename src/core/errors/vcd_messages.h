#pragma once

#include "core/errors/dided_message.h"

// Making a Video CD or Super Video CD from a project.
namespace msg {

inline constexpr auto kVCDBitrateTooHigh =
    DVDMessage(-50000, "Bitrate is too high and VCD formatting failed");
inline constexpr auto kSVCDStillWidthIllegal =
    DVDMessage(-50001, "SVCD still movie track has at least one image with illegal horizontal size");
inline constexpr auto kVCDStillWidthIllegal =
    DVDMessage(-50002, "VCD still movie track has at least one image with illegal horizontal size");

}  // namespace msg
