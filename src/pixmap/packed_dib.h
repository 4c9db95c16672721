#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pixmap/pixel_color.h"

/// The header and colour table of a device-independent bitmap (DIB).
struct BitmapInfo {
    enum class Compression : std::uint32_t { None = 0, BitFields = 3 };

    static constexpr std::uint32_t kCoreHeaderSize = 12;
    static constexpr std::uint32_t kInfoHeaderSize = 40;
    static constexpr std::int32_t kPixelsPerMetreAt72Dpi = 2835;

    /// An uncompressed bitmap of the next depth that a DIB can have, with a black colour table.
    static BitmapInfo For(std::int32_t width, std::int32_t height, int depth);

    std::uint32_t size = kInfoHeaderSize;
    std::int32_t width = 0;
    std::int32_t height = 0;  ///< Negative when the top row comes first.
    std::uint16_t bit_count = 0;
    Compression compression = Compression::None;
    std::uint32_t image_size = 0;
    std::int32_t x_pixels_per_metre = kPixelsPerMetreAt72Dpi;
    std::int32_t y_pixels_per_metre = kPixelsPerMetreAt72Dpi;
    std::uint32_t colors_used = 0;
    std::uint32_t colors_important = 0;
    std::vector<std::uint8_t> extension;  ///< Channel masks and whatever else follows the first 40 bytes.
    std::vector<PixelColor> color_table;  ///< `alpha` carries each entry's spare fourth byte.
};

/// A packed DIB is one block: header, colour table, rows of pixels.
namespace PackedDibUtils {

/// The most pixels that a bitmap has in either direction.
inline constexpr std::int32_t kLargestExtent = 32'767;

bool IsSupportedDepth(int depth);

std::size_t GetRowBytes(std::int32_t width, int depth);

/// With the channel masks, where they follow the header.
std::size_t GetHeaderSize(const BitmapInfo& info);
std::size_t GetColorEntryCount(const BitmapInfo& info);
std::size_t GetColorTableSize(const BitmapInfo& info);

/// The size that the header states, or else that of its rows.
std::size_t GetImageSize(const BitmapInfo& info);

/// The size of the rows of pixels. Throws when no bitmap can have the extents of `info`.
std::size_t GetCheckedPixelSize(const BitmapInfo& info);

/// Reads the start of a packed DIB. Throws when it is cut short or of a kind that a pixmap cannot hold.
BitmapInfo ReadInfo(std::span<const std::uint8_t> packed);

/// All that follows the header and the colour table. Throws as `ReadInfo` does.
std::span<const std::uint8_t> GetBitsPtr(std::span<const std::uint8_t> packed);

/// The header and colour table as a packed DIB begins. `info` is not a core header.
std::vector<std::uint8_t> WriteInfo(const BitmapInfo& info);

}  // namespace PackedDibUtils
