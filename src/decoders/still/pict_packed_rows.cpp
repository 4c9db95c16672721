// The rows of a raster as a picture stores them: as they are, or packed by PackBits, a byte or a pixel of
// 16 bits at a time, with the packed length of each row before it.

#include "decoders/still/pict_raster.h"

namespace pict {
namespace {

// The packed length of a row takes two bytes once the unpacked rows are longer than this.
constexpr std::uint16_t kLongestRowWithByteCount = 250;

// PackBits: a count byte n below 128 is followed by n + 1 bytes as they are; above 128, by one unit that
// repeats 257 - n times; 128 is nothing. A unit is a byte, or two for pixels of 16 bits.
std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> packed, std::size_t length, std::size_t unit) {
    std::vector<std::uint8_t> row;
    row.reserve(length);
    ByteReader in(packed);
    while (row.size() < length && in.Position() < packed.size()) {
        const std::uint8_t count = in.U8();
        if (count < 128) {
            const auto literal = in.Take((count + 1u) * unit);
            row.insert(row.end(), literal.begin(), literal.end());
        } else if (count > 128) {
            const auto repeated = in.Take(unit);
            for (int i = 0; i < 257 - count; ++i) row.insert(row.end(), repeated.begin(), repeated.end());
        }
    }
    if (row.size() < length) throw Malformed{};
    row.resize(length);
    return row;
}

// The bytes of one row as the raster stores them unpacked.
std::size_t UnpackedRowLength(const Raster& raster) {
    const auto width = static_cast<std::size_t>(raster.bounds.Width());
    if (raster.direct && raster.pixel_size == 32) {
        if (raster.pack_type == kPadByteDropped) return 3 * width;
        if (raster.pack_type == kUnpacked || raster.row_bytes < kShortestPackedRow) return raster.row_bytes;
        return raster.component_count * width;
    }
    return raster.row_bytes;
}

// Rows of more than 250 bytes give their packed length in two bytes. For a raster packed by component the
// writers differ on whose length that is, the row bytes' or the planes' without the pad byte: the two-byte
// reading holds only when it is no longer than the planes can pack into.
std::size_t PackedLengthOfRow(ByteReader& in, const Raster& raster, std::size_t length) {
    if (length > kLongestRowWithByteCount) return in.U16();
    if (raster.row_bytes <= kLongestRowWithByteCount) return in.U8();
    const std::size_t longest_packing = length + (length + 127) / 128;
    ByteReader ahead = in;
    if (const std::size_t word = ahead.U16(); word > 0 && word <= longest_packing) {
        in = ahead;
        return word;
    }
    return in.U8();
}

}  // namespace

std::vector<std::uint8_t> ReadRow(ByteReader& in, const Raster& raster) {
    const std::size_t length = UnpackedRowLength(raster);
    const bool unpacked = raster.row_bytes < kShortestPackedRow || raster.pack_type == kUnpacked ||
                          (raster.direct && raster.pixel_size == 32 && raster.pack_type == kPadByteDropped);
    if (unpacked) {
        const auto row = in.Take(length);
        return {row.begin(), row.end()};
    }
    const std::size_t packed = PackedLengthOfRow(in, raster, length);
    return Unpack(in.Take(packed), length, raster.direct && raster.pixel_size == 16 ? 2 : 1);
}

}  // namespace pict
