/*
 * Puts a 14-byte file header in front of a packed DIB, and takes it off again after checking
 * signature and stated size.
 */
#include "pixmap/bmp_file.h"

#include <algorithm>

#include "core/util/byte_order.h"
#include "pixmap/packed_dib.h"

namespace {

constexpr std::uint16_t kSignature = 0x424D;  // "BM"
constexpr std::size_t kFileSizeField = 2;
constexpr std::size_t kPixelOffsetField = 10;
constexpr std::size_t kFileHeaderSize = 14;

}  // namespace

std::vector<std::uint8_t> BmpFileOf(std::span<const std::uint8_t> packed_dib) {
    std::vector<std::uint8_t> file(kFileHeaderSize + packed_dib.size());
    // Counted from the start of the file: 40 bytes of header and 100 of pixels make a file of 154
    // bytes with pixels at 54.
    const std::size_t pixel_offset = file.size() - PackedDibUtils::GetBitsPtr(packed_dib).size();
    StoreBigEndian(file.data(), kSignature);
    StoreLittleEndian(&file[kFileSizeField], static_cast<std::uint32_t>(file.size()));
    StoreLittleEndian(&file[kPixelOffsetField], static_cast<std::uint32_t>(pixel_offset));
    std::ranges::copy(packed_dib, &file[kFileHeaderSize]);
    return file;
}

std::optional<std::span<const std::uint8_t>> PackedDibIn(std::span<const std::uint8_t> file) {
    // The length test comes first, so the two loads stay within `file`. Bytes beyond the stated
    // size are accepted and stay in the result.
    if (file.size() < kFileHeaderSize || LoadBigEndian<std::uint16_t>(file.data()) != kSignature ||
        LoadLittleEndian<std::uint32_t>(&file[kFileSizeField]) > file.size()) {
        return std::nullopt;
    }
    return file.subspan(kFileHeaderSize);
}
