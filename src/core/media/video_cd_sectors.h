#pragma once

#include <cstdint>

#include "core/util/sector.h"

/// A sector of a CD with its synchronisation, headers and error detection, in bytes.
inline constexpr std::uint32_t kRawCDSectorSize = cd::kRawSectorSize;

// Where a Video CD and a Super Video CD put their parts, in sectors.
namespace video_cd {

/// The information files begin two seconds into the disc, behind the file system.
inline constexpr std::uint32_t kInfoFilesLBN = 2 * cd::kSectorsPerSecond;
/// Every MPEG track starts after a pregap of two seconds.
inline constexpr std::uint32_t kPregap = cd::kPregapSectors;
/// A Video CD's MPEG track has empty sectors before its packs and after them; a Super Video CD's has none.
inline constexpr std::uint32_t kVideoCDFrontMargin = 30;
inline constexpr std::uint32_t kVideoCDBackMargin = 45;
/// Where the segment items begin, 00:06:00, unless a large play sequence pushes them further: behind the
/// lead-in, the file systems and the information files, on a boundary of the segments' two seconds.
inline constexpr std::uint32_t kUsualFirstSegment = 6 * cd::kSectorsPerSecond;
/// A CD track lasts four seconds at the least (ECMA-130), from where it plays to where the next one's pregap
/// or the leadout begins; a recorder may refuse a shorter one.
inline constexpr std::uint32_t kShortestTrack = 4 * cd::kSectorsPerSecond;

}  // namespace video_cd

/// Stills and menus are allotted in segments of two seconds.
inline constexpr std::uint32_t kVCDSegmentSectors = 2 * cd::kSectorsPerSecond;

/// The segments that a segment play item of `sectors` takes.
constexpr std::uint32_t VCDSegmentsFor(std::uint64_t sectors) {
    return static_cast<std::uint32_t>(DivideRoundingUp<std::uint64_t>(sectors, kVCDSegmentSectors));
}

/// The gap before a Video CD's track, and the margins around its stream.
inline constexpr std::uint32_t kVCDTrackOverheadSectors =
    video_cd::kPregap + video_cd::kVideoCDFrontMargin + video_cd::kVideoCDBackMargin;
