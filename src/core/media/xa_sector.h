#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// Pieces of the CD-ROM XA sectors that hold the packs of a Video CD or a Super Video CD.

inline constexpr std::size_t kXASubheaderSize = 8;
inline constexpr std::size_t kPackCRCSize = 4;

inline void FillStuffing(std::span<std::uint8_t> bytes) { std::ranges::fill(bytes, 0xFF); }

namespace Image {
inline void FillZero(std::span<std::uint8_t> bytes) { std::ranges::fill(bytes, 0); }
}  // namespace Image

/// The four fields, twice over.
void WriteXASubheader(std::span<std::uint8_t, kXASubheaderSize> subheader, std::uint8_t file_number,
                      std::uint8_t channel_number, std::uint8_t submode, std::uint8_t coding_information);

/// Stores in the last four bytes, the least significant first, the MPEG-2 CRC of all before them. This is not
/// the error detection code of a raw sector.
void PackCRC32(std::span<std::uint8_t> pack);
