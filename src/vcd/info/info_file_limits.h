#pragma once

#include <cstdint>
#include <string_view>

class SVCDEditor;

// What the tables of the information files can hold. The formatter checks a description as soon as its
// tracks, and then its lists, are known, so that a disc that cannot be described fails before anything is
// written; the writers check again before they fill a field.
namespace SVCDLimits {

inline constexpr std::uint32_t kMaxEntries = 500;
/// Disc track 1 holds the file system, and track numbers are two decimal digits.
inline constexpr std::uint32_t kMaxMPEGTracks = 98;
inline constexpr std::uint32_t kMaxSegments = 1980;
/// A one-byte count.
inline constexpr std::uint32_t kMaxListItems = 255;
/// List identifiers 1 to 32767, after the reserved entry 0 of the offset table.
inline constexpr std::uint32_t kMaxListIDs = 32767;
/// Offsets above this are the markers below, or reserved.
inline constexpr std::uint32_t kMaxListOffset = 0xFFFC;
inline constexpr std::uint32_t kListOffsetMarker = 0xFFFD;
/// A link to nowhere, as the description stores it and as a 16-bit field holds it.
inline constexpr std::uint32_t kNoList = 0xFFFFFFFF;
inline constexpr std::uint32_t kNoList16 = 0xFFFF;

/// The entries (-43018), the MPEG tracks (-43045), the segments (-43050) and the rows of TRACKS.SVD
/// (-19024).
void CheckTracks(const SVCDEditor& disc);
/// The list identifiers, the counts of items and selections, and every offset (-43050).
void CheckLists(const SVCDEditor& disc);

/// The value of a 16-bit offset field: -1 stays "none". Throws -43050 naming `table` for an offset that the
/// field cannot hold.
std::uint16_t ListOffsetField(std::uint32_t offset, std::string_view table);
/// Throws -43050 naming `table` when `count` exceeds `limit`.
void CheckCount(std::uint32_t count, std::uint32_t limit, std::string_view table);

}  // namespace SVCDLimits
