#pragma once

#include <cstdint>

class SVCDEditor;

// The play-item numbers of a disc, from its own order of segment items and tracks: a list plays an MPEG track
// from 2, an entry point from 100, a segment from 1000. An element is a row of the description's tracks.
namespace vcd_lists {

inline constexpr std::uint32_t kFirstTrackItem = 2;
inline constexpr std::uint32_t kFirstEntryItem = 100;
inline constexpr std::uint32_t kFirstSegmentItem = 1000;

/// The first element of the program chain at `pgc_index`; `kNone` for none.
std::uint32_t FirstElementOf(const SVCDEditor& svcd, std::uint32_t pgc_index);
/// The first segment of the segment item at `element`.
std::uint32_t SegmentItemNumber(const SVCDEditor& svcd, std::uint32_t element);
/// Entry point `k` of the MPEG track at `element`.
std::uint32_t EntryItemNumber(const SVCDEditor& svcd, std::uint32_t element, std::uint32_t k);
std::uint32_t TrackItemNumber(const SVCDEditor& svcd, std::uint32_t element);
/// The segments that all the segment items take.
std::uint32_t SegmentCount(const SVCDEditor& svcd);

}  // namespace vcd_lists
