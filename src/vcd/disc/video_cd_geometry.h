#pragma once

#include <cstdint>

#include "core/util/sector.h"

// Where a Video CD and a Super Video CD put their parts, in sectors.
namespace video_cd {

/// The information files begin two seconds into the disc, behind the file system.
inline constexpr std::uint32_t kInfoFilesLBN = 150;
/// Every MPEG track starts after a pregap of two seconds.
inline constexpr std::uint32_t kPregap = cd::kPregapSectors;
/// A Video CD's MPEG track has empty sectors before its packs and after them; a Super Video CD's has none.
inline constexpr std::uint32_t kVideoCDFrontMargin = 30;
inline constexpr std::uint32_t kVideoCDBackMargin = 45;
/// A CD track lasts four seconds at the least (ECMA-130), from where it plays to where the next one's pregap
/// or the leadout begins; a recorder may refuse a shorter one.
inline constexpr std::uint32_t kShortestTrack = 300;

}  // namespace video_cd
