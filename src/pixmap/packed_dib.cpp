#include "pixmap/packed_dib.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/errors/qk_x.h"
#include "core/util/arithmetic.h"
#include "core/util/byte_order.h"

namespace {

constexpr std::array kDepths = {1, 4, 8, 16, 24, 32};
constexpr int kDeepestIndexed = 8;
constexpr std::uint16_t kPlanes = 1;

/// Red, green and blue. These are the only arrangements of bit fields that a pixmap has.
using ChannelMasks = std::array<std::uint32_t, 3>;
constexpr ChannelMasks kMasksOf16Bits = {0x7C00, 0x03E0, 0x001F};
constexpr ChannelMasks kMasksOf32Bits = {0xFF0000, 0x00FF00, 0x0000FF};

void Require(bool condition) {
    if (!condition) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

/// Takes little-endian fields off the front of a block, and throws when it runs out.
class FieldReader {
public:
    explicit FieldReader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}

    std::span<const std::uint8_t> Take(std::size_t count) {
        Require(count <= rest_.size());
        const auto taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }
    std::uint16_t Word() { return LoadLittleEndian<std::uint16_t>(Take(2).data()); }
    std::uint32_t Long() { return LoadLittleEndian<std::uint32_t>(Take(4).data()); }
    std::int32_t SignedLong() { return static_cast<std::int32_t>(Long()); }

private:
    std::span<const std::uint8_t> rest_;
};

bool IsCore(const BitmapInfo& info) { return info.size == BitmapInfo::kCoreHeaderSize; }

std::size_t ColorEntrySize(const BitmapInfo& info) { return IsCore(info) ? 3 : 4; }

BitmapInfo ReadHeader(FieldReader& fields) {
    BitmapInfo info;
    info.size = fields.Long();
    Require(IsCore(info) || info.size >= BitmapInfo::kInfoHeaderSize);
    info.width = IsCore(info) ? fields.Word() : fields.SignedLong();
    info.height = IsCore(info) ? fields.Word() : fields.SignedLong();
    fields.Word();  // planes
    info.bit_count = fields.Word();
    if (IsCore(info)) return info;

    info.compression = BitmapInfo::Compression{fields.Long()};
    info.image_size = fields.Long();
    info.x_pixels_per_metre = fields.SignedLong();
    info.y_pixels_per_metre = fields.SignedLong();
    info.colors_used = fields.Long();
    info.colors_important = fields.Long();
    const auto extension = fields.Take(PackedDibUtils::GetHeaderSize(info) - BitmapInfo::kInfoHeaderSize);
    info.extension.assign(extension.begin(), extension.end());
    return info;
}

bool HasPixmapLayout(const BitmapInfo& info) {
    if (info.compression != BitmapInfo::Compression::BitFields) {
        return info.compression == BitmapInfo::Compression::None &&
               PackedDibUtils::IsSupportedDepth(info.bit_count);
    }
    FieldReader fields(info.extension);
    const ChannelMasks masks = {fields.Long(), fields.Long(), fields.Long()};
    return (info.bit_count == 16 && masks == kMasksOf16Bits) ||
           (info.bit_count == 32 && masks == kMasksOf32Bits);
}

}  // namespace

BitmapInfo BitmapInfo::For(std::int32_t width, std::int32_t height, int depth) {
    Require(depth >= 0 && depth <= INT16_MAX);
    const auto* listed = std::ranges::lower_bound(kDepths, depth);

    BitmapInfo info;
    info.width = width;
    info.height = height;
    info.bit_count = static_cast<std::uint16_t>(listed == kDepths.end() ? depth : *listed);
    info.image_size = static_cast<std::uint32_t>(PackedDibUtils::GetCheckedPixelSize(info));
    if (depth != info.bit_count && depth < kDeepestIndexed) info.colors_used = 1U << depth;
    info.color_table.resize(PackedDibUtils::GetColorEntryCount(info), PixelColor{}.WithAlpha(0));
    return info;
}

namespace PackedDibUtils {

bool IsSupportedDepth(int depth) { return std::ranges::binary_search(kDepths, depth); }

std::size_t GetRowBytes(std::int32_t width, int depth) {
    return DivideRoundingUp(static_cast<std::size_t>(width) * depth, 32) * 4;
}

std::size_t GetHeaderSize(const BitmapInfo& info) {
    const bool masks_follow =
        info.size == BitmapInfo::kInfoHeaderSize && info.compression == BitmapInfo::Compression::BitFields;
    return info.size + (masks_follow ? sizeof(ChannelMasks) : 0);
}

std::size_t GetColorEntryCount(const BitmapInfo& info) {
    if (info.colors_used != 0) return info.colors_used;
    return info.bit_count > 0 && info.bit_count < 16 ? std::size_t{1} << info.bit_count : 0;
}

std::size_t GetColorTableSize(const BitmapInfo& info) {
    return GetColorEntryCount(info) * ColorEntrySize(info);
}

std::size_t GetImageSize(const BitmapInfo& info) {
    return info.image_size != 0 ? info.image_size : GetCheckedPixelSize(info);
}

std::size_t GetCheckedPixelSize(const BitmapInfo& info) {
    Require(info.width >= 0 && info.width <= kLargestExtent);
    Require(info.height >= -kLargestExtent && info.height <= kLargestExtent);
    const std::size_t size = GetRowBytes(info.width, info.bit_count) * std::abs(info.height);
    Require(size <= INT32_MAX);
    return size;
}

BitmapInfo ReadInfo(std::span<const std::uint8_t> packed) {
    FieldReader fields(packed);
    BitmapInfo info = ReadHeader(fields);
    Require(HasPixmapLayout(info));
    Require(info.bit_count > kDeepestIndexed || info.colors_used <= 1U << info.bit_count);

    while (info.color_table.size() < GetColorEntryCount(info)) {
        const std::uint8_t* entry = fields.Take(ColorEntrySize(info)).data();
        info.color_table.push_back(IsCore(info) ? LoadBgr(entry).WithAlpha(0) : LoadBgra(entry));
    }
    return info;
}

std::span<const std::uint8_t> GetBitsPtr(std::span<const std::uint8_t> packed) {
    const BitmapInfo info = ReadInfo(packed);
    return packed.subspan(GetHeaderSize(info) + GetColorTableSize(info));
}

std::vector<std::uint8_t> WriteInfo(const BitmapInfo& info) {
    std::vector<std::uint8_t> packed;
    const auto room_for = [&packed](std::size_t count) {
        packed.resize(packed.size() + count);
        return &packed[packed.size() - count];
    };
    const auto put = [&]<typename T>(T field) {
        StoreLittleEndian(room_for(sizeof field), static_cast<std::make_unsigned_t<T>>(field));
    };
    put(info.size);
    put(info.width);
    put(info.height);
    put(kPlanes);
    put(info.bit_count);
    put(info.compression);
    put(info.image_size);
    put(info.x_pixels_per_metre);
    put(info.y_pixels_per_metre);
    put(info.colors_used);
    put(info.colors_important);
    packed.insert(packed.end(), info.extension.begin(), info.extension.end());
    for (const PixelColor entry : info.color_table) StoreBgra(room_for(ColorEntrySize(info)), entry);
    return packed;
}

}  // namespace PackedDibUtils
