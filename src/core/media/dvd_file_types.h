#pragma once

#include <cstdint>

#include "core/util/four_cc.h"

// The type and creator codes of the files of VIDEO_TS, for the volumes that keep such codes.

inline constexpr std::uint32_t kIFOFileType = FourCC("dVIF");
inline constexpr std::uint32_t kVOBFileType = FourCC("dVVO");
inline constexpr std::uint32_t kBUPFileType = FourCC("dVBU");
inline constexpr std::uint32_t kDVDFileCreator = FourCC("hWkF");
