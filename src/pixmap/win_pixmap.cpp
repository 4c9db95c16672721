/*
 * Implements a pixmap with two kinds of storage: a device-independent bitmap in `image_`, or a
 * drawable bitmap whenever `drawn_` is set. Nearly every method tests `drawn_` first and passes
 * the work to its bitmap counterpart; the rest of its body deals with `image_` alone. New images
 * go through `InitDib`, which checks the size and fills in the colour table before it replaces the
 * old image. Pixel access rests on `GetConstScanLine` and `PixelAddress`, and scaling on
 * `StretchPixels`.
 */
#include "pixmap/win_pixmap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "pixmap/bmp_file.h"
#include "pixmap/graphics.h"
#include "pixmap/packed_index.h"
#include "storage/files/file_utilities.h"

namespace {

/// The raster operation that draws by a transfer mode; modes without one of their own copy.
RasterOperation OperationOf(PIPixmap::PITransferMode mode) {
    // `CopyFlipped` lands in the default as well; `StretchDib` handles its flip through
    // `flip_source`.
    switch (mode) {
        case PIPixmap::PITransferMode::Or: return RasterOperation::Or;
        case PIPixmap::PITransferMode::Invert: return RasterOperation::Invert;
        case PIPixmap::PITransferMode::PatternPaint: return RasterOperation::PatternPaint;
        default: return RasterOperation::Copy;
    }
}

constexpr std::int32_t kInvalidPixelFormat = 2000;
// An index is one byte, so no table needs more entries than this.
constexpr std::uint32_t kMostColors = 256;

void RequireFormat(bool suitable) {
    if (!suitable) QK_X::ThrowOSErr(kInvalidPixelFormat);
}

PixelColor From555(std::uint16_t word) {
    // The cast to a byte cuts off the channels above the wanted one, and the low three bits stay
    // zero. 0x7E01 gives 248, 128, 8, so full intensity comes back as 248, not 255.
    const auto channel = [word](int shift) { return static_cast<std::uint8_t>(word >> shift << 3); };
    return {channel(10), channel(5), channel(0)};
}

// Drops the low three bits of each channel, which `From555` cannot bring back; a colour that came
// from there survives unchanged.
std::uint16_t To555(PixelColor color) {
    return static_cast<std::uint16_t>(color.red >> 3 << 10 | color.green >> 3 << 5 | color.blue >> 3);
}

// The sum of the channel differences, from 0 to 765; alpha does not count.
int Distance(PixelColor a, PixelColor b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

/// Allocates `target` with as much of the colour table of `source` as the depth can address.
void AllocateWithColorsOf(const PIPixmap& source, PIPixmap& target, std::int32_t width, std::int32_t height,
                          int depth) {
    const std::uint32_t count = source.GetColorTableEntryCount();
    // A table shorter than the depth allows keeps its length: 16 colours at depth 8 ask for 16
    // entries, not 256. A full table passes 0, which `Allocate` takes as no request. The `max`
    // keeps a negative depth out of the shift.
    const bool table_is_short = depth <= 8 && count < 1U << std::max(depth, 0);
    target.Allocate(width, height, depth, table_is_short ? static_cast<int>(count) : 0);
    // If the source has more colours than the new depth can address, `SetColorTableEntry` refuses
    // the surplus and the result is ignored.
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        target.SetColorTableEntry(index, source.GetColorTableEntry(index).value());
    }
}

}  // namespace

WinPIPixmap::WinPIPixmap() = default;

WinPIPixmap::WinPIPixmap(std::int32_t width, std::int32_t height, int depth,
                         std::span<const std::uint8_t> bits)
    : WinPIPixmap(BitmapInfo::For(width, height, depth), bits) {}

WinPIPixmap::WinPIPixmap(const BitmapInfo& info, std::span<const std::uint8_t> bits) { InitDib(info, bits); }

WinPIPixmap::WinPIPixmap(const PIPixmap& source, std::int32_t width, std::int32_t height) {
    // During construction virtual calls stop at this class, so a derived class's `Allocate` is not
    // reached from here.
    AllocateWithColorsOf(source, *this, width, height, source.GetDepth());
    StretchDib(source, GetBounds(), source.GetBounds(), PITransferMode::Copy);
}

// The common way in for imported and cropped pictures; the storage in use decides where the rows
// go.
void WinPIPixmap::init(BitmapInfo info, std::span<const std::uint8_t> bits) {
    if (drawn_) {
        // Copies only: the rows are read, never written.
        InitBitmap(info, std::span(const_cast<std::uint8_t*>(bits.data()), bits.size()), false);
        return;
    }
    InitDib(std::move(info), bits);
}

void WinPIPixmap::InitDib(BitmapInfo info, std::span<const std::uint8_t> bits) {
    // Rows longer than needed are cut to this size below; shorter ones are refused. No rows at all
    // means zero pixels.
    const std::size_t size = PackedDibUtils::GetCheckedPixelSize(info);
    if (!bits.empty() && bits.size() < size) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    info.size = std::max(info.size, BitmapInfo::kInfoHeaderSize);
    // An image size of zero is left as it is; any other value is replaced by the real one, so that
    // the header cannot contradict the pixels.
    if (info.image_size != 0) info.image_size = static_cast<std::uint32_t>(size);
    // Brings the table to the length that the header implies, so surplus entries go and absent
    // ones are filled in.
    info.color_table.resize(PackedDibUtils::GetColorEntryCount(info), PixelColor{}.WithAlpha(0));
    std::vector<std::uint8_t> pixels =
        bits.empty() ? std::vector<std::uint8_t>(size) : std::vector(bits.data(), bits.data() + size);
    // Replaced only after the pixels have been copied, so a throw above keeps the old image, and
    // `bits` may point into it.
    image_ = std::make_unique<DibImage>(std::move(info), std::move(pixels));
}

void WinPIPixmap::Allocate(std::int32_t width, std::int32_t height, int depth, int color_count) {
    if (drawn_) {
        InitBitmap(width, height, depth, {}, false, false);
        return;
    }
    BitmapInfo info = BitmapInfo::For(width, height, depth);
    if (color_count > 0) {
        // Caps the request at what the depth can address: 16 at depth 4, and 256 at depth 8 or
        // more.
        const std::uint32_t most = info.bit_count < 8 ? 1U << info.bit_count : kMostColors;
        info.colors_used = std::min<std::uint32_t>(color_count, most);
        info.colors_important = 1;
    }
    InitDib(std::move(info), {});
}

void WinPIPixmap::ReleaseImage() {
    if (drawn_) ReleaseBitmap();
    image_.reset();
}

const WinPIPixmap::DibImage& WinPIPixmap::Image() const {
    // Stands in when there is no image, so the size and depth getters need no null test of their
    // own.
    static const DibImage kEmpty;
    return image_ ? *image_ : kEmpty;
}

std::int32_t WinPIPixmap::GetWidth() const {
    if (drawn_) return drawn_->bitmap ? drawn_->bitmap->GetWidth() : 0;
    return Image().info.width;
}

std::int32_t WinPIPixmap::GetHeight() const {
    if (drawn_) return drawn_->bitmap ? drawn_->bitmap->GetHeight() : 0;
    // The sign of the stored height tells the row order and is no part of the size: -20 is a
    // picture 20 lines high with its top line first.
    const std::int32_t height = Image().info.height;
    return height < 0 ? -height : height;
}

int WinPIPixmap::GetDepth() const {
    if (drawn_) return drawn_->bitmap ? BitsPerPixel(drawn_->bitmap->GetFormat()) : 0;
    return Image().info.bit_count;
}

bool WinPIPixmap::TopRowFirst() const { return drawn_ ? drawn_->top_row_first : Image().info.height < 0; }

// Rows of a bitmap are already picture lines, while rows of an image follow memory order and have
// to be translated.
std::int32_t WinPIPixmap::RowOfLine(std::int32_t y) const { return drawn_ ? y : PIPixmap::RowOfLine(y); }

bool WinPIPixmap::BlendsWhenDrawn() const {
    return drawn_ && drawn_->bitmap && HasAlphaChannel(drawn_->bitmap->GetFormat());
}

// Only the mark changes and no row moves, so the same memory then reads as the picture upside
// down.
void WinPIPixmap::FlipTopRowFirstFlag() {
    if (drawn_)
        drawn_->top_row_first = !drawn_->top_row_first;
    else if (image_)
        image_->info.height = -image_->info.height;
}

bool WinPIPixmap::Copy(const PIPixmap& source) {
    // Has to come first: allocating below would discard the very rows that are to be copied.
    if (&source == this) return true;
    if (drawn_) return CopyIntoBitmap(source);
    const PixLock source_lock(source);
    // Afterwards both have the same width and depth, so one row length fits both.
    AllocateWithColorsOf(source, *this, source.GetWidth(), source.GetHeight(), source.GetDepth());
    const PixLock lock(*this);
    for (std::int32_t row = 0; row < GetHeight(); ++row)
        std::copy_n(source.GetConstScanLine(row), GetRowBytes(), GetScanLine(row));
    return true;
}

std::unique_ptr<PIPixmap> WinPIPixmap::MakeNewPIPixmap(std::int32_t width, std::int32_t height,
                                                       int depth) const {
    auto made = std::make_unique<WinPIPixmap>();
    // Null stands only for a failure to set up the new pixmap. An error while drawing into it
    // reaches the caller.
    try {
        AllocateWithColorsOf(*this, *made, width, height, depth);
    } catch (const std::exception&) {
        return nullptr;
    }
    made->StretchBits(*this, made->GetBounds(), GetBounds());
    return made;
}

bool WinPIPixmap::ConvertFromDIB(const BitmapInfo& info, std::span<const std::uint8_t> bits) {
    if (info.bit_count == 0 && bits.empty()) return false;
    init(info, bits);
    return true;
}

bool WinPIPixmap::ConvertFromDIBInPlace(const BitmapInfo& info, std::span<std::uint8_t> bits) {
    // An image owns its pixels in a vector, so only bitmap storage can work on the caller's rows.
    if (!drawn_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    if (info.bit_count == 0 && bits.empty()) return false;
    InitBitmap(info, bits, true);
    return true;
}

PiRect WinPIPixmap::CropToRect(const PiRect& area) {
    PiRect clipped = area;
    clipped.ClipTo(GetBounds());
    if (clipped == GetBounds()) return clipped;
    if (drawn_) return CropBitmap(clipped);

    // The part is cut into a pixmap of its own, because source and target must not share rows
    // while pixels are copied. At equal size the copy is exact.
    WinPIPixmap part;
    AllocateWithColorsOf(*this, part, clipped.width, clipped.height, GetDepth());
    StretchPixels(part, *this, part.GetBounds(), clipped);
    // The header is moved, but the pixels are copied once more, so `part` only has to live until
    // the call returns.
    init(std::move(part.image_->info), part.image_->pixels);
    return clipped;
}

PIPixmap::PixelFormatType WinPIPixmap::GetPixelFormat() const {
    if (drawn_) return BitmapPixelFormat();
    // In an image the depth alone decides, and 16 bits always means 5-5-5.
    switch (GetDepth()) {
        case 1: return PixelFormatType::Indexed1;
        case 4: return PixelFormatType::Indexed4;
        case 8: return PixelFormatType::Indexed8;
        case 16: return PixelFormatType::Rgb555;
        case 24: return PixelFormatType::Bgr24;
        case 32: return PixelFormatType::Bgra32;
        default: return PixelFormatType::None;
    }
}

// Gives null for a row outside the picture. In an image, row 0 is the first in memory, which is
// the bottom line when the stored height is positive.
const std::uint8_t* WinPIPixmap::GetConstScanLine(std::int32_t row) const {
    if (drawn_) return BitmapLine(row);
    if (row < 0 || row >= GetHeight()) return nullptr;
    return image_->pixels.data() + std::ptrdiff_t{row} * GetRowBytes();
}

const std::uint8_t* WinPIPixmap::PixelAddress(std::int32_t row, std::int32_t column) const {
    RequireFormat(PackedDibUtils::IsSupportedDepth(GetDepth()));
    const std::uint8_t* line = GetConstScanLine(row);
    if (line == nullptr || column < 0 || column >= GetWidth()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // Below 8 bits this is the byte that holds the pixel: column 7 at depth 4 is in byte 28 / 8 =
    // 3.
    return line + column * GetDepth() / 8;
}

std::uint8_t* WinPIPixmap::PixelAddress(std::int32_t row, std::int32_t column) {
    // Reuses the checks of the const overload. Casting the constness away is allowed because this
    // object is not const.
    return const_cast<std::uint8_t*>(std::as_const(*this).PixelAddress(row, column));
}

std::uint8_t& WinPIPixmap::Channel(std::int32_t row, std::int32_t column, PixelByte byte,
                                   std::uint8_t PixelColor::*entry) {
    // A 16-bit pixel has no byte per channel that a reference could point to.
    RequireFormat(GetDepth() != 16);
    if (!IsIndexed()) return PixelAddress(row, column)[byte];

    const std::uint8_t index = GetIndex(row, column);
    // The table can be shorter than the depth allows, so an index read from the pixels may lie
    // past its end.
    RequireFormat(index < image_->info.color_table.size());
    // The reference leads into the colour table, so writing through it recolours every pixel with
    // this index.
    return image_->info.color_table[index].*entry;
}

std::uint8_t& WinPIPixmap::R(std::int32_t row, std::int32_t column) {
    if (drawn_) return BitmapChannel(row, column, kRedByte);
    return Channel(row, column, kRedByte, &PixelColor::red);
}

std::uint8_t& WinPIPixmap::G(std::int32_t row, std::int32_t column) {
    if (drawn_) return BitmapChannel(row, column, kGreenByte);
    return Channel(row, column, kGreenByte, &PixelColor::green);
}

std::uint8_t& WinPIPixmap::B(std::int32_t row, std::int32_t column) {
    if (drawn_) return BitmapChannel(row, column, kBlueByte);
    return Channel(row, column, kBlueByte, &PixelColor::blue);
}

std::uint8_t& WinPIPixmap::A(std::int32_t row, std::int32_t column) {
    if (drawn_) return BitmapChannel(row, column, kAlphaByte);
    RequireFormat(HasAlpha());
    return PixelAddress(row, column)[kAlphaByte];
}

std::uint8_t WinPIPixmap::GetIndex(std::int32_t row, std::int32_t column) const {
    RequireFormat(IsIndexed());
    // `PixelAddress` finds the byte, and the column then picks the bits within it.
    return PackedIndexOf(*PixelAddress(row, column), column, GetDepth());
}

void WinPIPixmap::SetIndex(std::int32_t row, std::int32_t column, std::uint8_t index) {
    RequireFormat(IsIndexed());
    std::uint8_t& byte = *PixelAddress(row, column);
    // The old byte goes in because below 8 bits it holds other pixels too.
    byte = WithPackedIndex(byte, column, GetDepth(), index);
}

PixelColor WinPIPixmap::GetRGB(std::int32_t row, std::int32_t column) const {
    if (drawn_) return BitmapRGB(row, column);
    // An index past the end of the table reads as a default colour here, whereas `Channel` throws
    // for it.
    if (IsIndexed()) return GetColorTableEntry(GetIndex(row, column)).value_or(PixelColor{});
    const std::uint8_t* pixel = PixelAddress(row, column);
    return GetDepth() == 16 ? From555(LoadLittleEndian<std::uint16_t>(pixel)) : LoadBgr(pixel);
}

void WinPIPixmap::SetRGB(std::int32_t row, std::int32_t column, PixelColor color) {
    // What is read back may differ from `color`: an indexed pixmap stores the nearest entry of its
    // table, and 16 bits keep five bits a channel.
    if (drawn_)
        SetBitmapRGB(row, column, color);
    else if (IsIndexed())
        SetIndex(row, column, ColorTableFindIndex(color));
    else if (GetDepth() == 16)
        StoreLittleEndian(PixelAddress(row, column), To555(color));
    else
        StoreBgr(PixelAddress(row, column), color);
}

PixelColor WinPIPixmap::GetRGBA(std::int32_t row, std::int32_t column) const {
    if (drawn_) return BitmapRGBA(row, column);
    RequireFormat(HasAlpha());
    return LoadBgra(PixelAddress(row, column));
}

void WinPIPixmap::SetRGBA(std::int32_t row, std::int32_t column, PixelColor color) {
    if (drawn_) {
        SetBitmapRGBA(row, column, color);
        return;
    }
    RequireFormat(HasAlpha());
    StoreBgra(PixelAddress(row, column), color);
}

std::uint32_t WinPIPixmap::GetColorTableEntryCount() const {
    if (drawn_) return BitmapColorCount();
    return IsIndexed() ? static_cast<std::uint32_t>(Image().info.color_table.size()) : 0;
}

std::optional<PixelColor> WinPIPixmap::GetColorTableEntry(std::uint8_t index) const {
    if (drawn_) return BitmapColor(index);
    if (index >= GetColorTableEntryCount()) return std::nullopt;
    // The stored fourth byte is no real alpha, so entries are reported as opaque.
    return image_->info.color_table[index].WithAlpha(PixelColor::kOpaque);
}

bool WinPIPixmap::SetColorTableEntry(std::uint8_t index, PixelColor color) {
    if (drawn_) return SetBitmapColor(index, color);
    if (index >= GetColorTableEntryCount()) return false;
    PixelColor& entry = image_->info.color_table[index];
    // Keeps the entry's own fourth byte, so that a changed colour does not alter what is exported
    // there.
    entry = color.WithAlpha(entry.alpha);
    return true;
}

// Returns 0 when the table is empty, so the result is not proof that such an entry exists.
std::uint8_t WinPIPixmap::ColorTableFindIndex(PixelColor color) const {
    // Through the table's accessors, which a pixmap that keeps its palette elsewhere answers. An index is a
    // byte, so a longer table is searched no further.
    const std::uint32_t count = std::min<std::uint32_t>(GetColorTableEntryCount(), 256);
    std::uint8_t nearest = 0;
    int least = std::numeric_limits<int>::max();
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        const int distance = Distance(GetColorTableEntry(index).value_or(PixelColor{}), color);
        // The strict comparison keeps the first of equally near entries: distances 30, 10, 10
        // select index 1.
        if (distance < least) {
            least = distance;
            nearest = index;
        }
    }
    return nearest;
}

void WinPIPixmap::StretchBits(const PIPixmap& source, const PiRect& to, const PiRect& from,
                              PITransferMode mode) {
    if (drawn_)
        StretchBitmap(source, to, from);
    else
        StretchDib(source, to, from, mode);
}

void WinPIPixmap::StretchDib(const PIPixmap& source, const PiRect& to, const PiRect& from,
                             PITransferMode mode) {
    // True when a whole picture is scaled onto a whole pixmap of the same depth, as when a 100 by
    // 50 picture fills one of 200 by 100.
    const bool rescales_whole = to.GetSize() != from.GetSize() && GetDepth() == source.GetDepth() &&
                                to == GetBounds() && from == source.GetBounds();
    StretchOptions options;
    // A source with alpha is blended, and the transfer mode has no say, not even a flip.
    if (source.BlendsWhenDrawn()) {
        options.quality = InterpolationQuality::Default;
        options.operation = RasterOperation::Blend;
    } else {
        options.flip_source = mode == PITransferMode::CopyFlipped;
        // Scaling a whole picture ignores the mode's operation and stays a plain copy.
        if (!rescales_whole) options.operation = OperationOf(mode);
    }
    // Comes last so that it also overrides the quality chosen for blending. Other draws without
    // alpha keep the nearest-neighbour default.
    if (rescales_whole) options.quality = InterpolationQuality::HighQualityBicubic;
    StretchPixels(*this, source, to, from, options);
}

void WinPIPixmap::StretchBitsInterpolated(const PIPixmap& source, const PiRect& to, const PiRect& from,
                                          PITransferMode mode, InterpolationQuality quality) {
    // An image chooses its own filter in `StretchDib`, so `quality` has no effect on it.
    if (!drawn_) {
        StretchDib(source, to, from, mode);
        return;
    }
    // `StretchBitmap` is not given the quality, so it is swapped into the shared state for this
    // call and put back on success and on error alike.
    const InterpolationQuality stored = std::exchange(drawn_->quality, quality);
    try {
        StretchBitmap(source, to, from);
    } catch (...) {
        drawn_->quality = stored;
        throw;
    }
    drawn_->quality = stored;
}

void WinPIPixmap::Draw(PIPixmap& target, const PiRect& to, const PiRect& from, PITransferMode mode) const {
    if (drawn_) {
        DrawBitmap(target, to, from);
        return;
    }
    // Always bilinear and by the mode's operation; alpha is not blended on this way.
    StretchPixels(target, *this, to, from,
                  {.quality = InterpolationQuality::Bilinear, .operation = OperationOf(mode)});
}

bool WinPIPixmap::ReadPIPixmap(const FileSpec& file) {
    try {
        const std::vector<std::uint8_t> contents = GetBinaryFileData(file);
        // Empty when no packed bitmap is found in the contents. The method then returns false and
        // the present picture stays.
        const auto packed = PackedDibIn(contents);
        if (packed) ImportPackDIB(*packed);
        return packed.has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// Reports failures to export or to write as false, so the caller learns that it failed but not
// why.
bool WinPIPixmap::WritePIPixmap(const FileSpec& file) const {
    try {
        SetBinaryFileData(file, BmpFileOf(ExportPackDIB()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::uint8_t> WinPIPixmap::ExportPackDIB() const { return drawn_ ? ExportBitmap() : ExportDib(); }

// Header and table first, then the pixels in the row order they are stored in, with the sign of
// the height telling which. Gives nothing without an image or a depth.
std::vector<std::uint8_t> WinPIPixmap::ExportDib() const {
    if (!image_ || image_->info.bit_count == 0) return {};
    std::vector<std::uint8_t> packed = PackedDibUtils::WriteInfo(image_->info);
    packed.insert(packed.end(), image_->pixels.begin(), image_->pixels.end());
    return packed;
}

void WinPIPixmap::ImportPackDIB(std::span<const std::uint8_t> packed) {
    BitmapInfo info = PackedDibUtils::ReadInfo(packed);
    const auto bits = PackedDibUtils::GetBitsPtr(packed);
    // Cut-off data is refused here, before `init` can touch the present picture in either storage.
    if (bits.size() < PackedDibUtils::GetCheckedPixelSize(info)) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    init(std::move(info), bits);
}

WinPIPixmap* InBitmapStorage(PIPixmap* pixmap) {
    // The cast gives null for a null pointer and for pixmaps of other classes, so callers may pass
    // either.
    auto* own = dynamic_cast<WinPIPixmap*>(pixmap);
    return own != nullptr && own->GetStorage() == PixmapStorage::Bitmap ? own : nullptr;
}

const WinPIPixmap* InBitmapStorage(const PIPixmap* pixmap) {
    // Borrows the search of the other overload; nothing is changed, and the result is const again.
    return InBitmapStorage(const_cast<PIPixmap*>(pixmap));
}
