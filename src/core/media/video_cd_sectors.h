#pragma once

#include <cstdint>

#include "core/util/sector.h"

/// A sector of a CD with its synchronisation, headers and error detection, in bytes.
inline constexpr std::uint32_t kRawCDSectorSize = cd::kRawSectorSize;

/// Stills and menus are allotted in segments of two seconds.
inline constexpr std::uint32_t kVCDSegmentSectors = 150;

/// The gap before a track, and the margins around its stream.
inline constexpr std::uint32_t kVCDTrackOverheadSectors = 225;
