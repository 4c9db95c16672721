/*
 * Builds palettes from the colours of a picture, maps pixels onto them, converts pictures between
 * depths, and offers a few pixel measurements and searches beside that. ConvertPixmapColorFormat
 * is the longest path: it settles depth and colour count, gathers a palette through BuildColorList
 * if it needs one, reallocates the target, stretches the source into it, then snaps the pixels to
 * the palette or repairs 8-bit indexes. BuildColorList counts distinct colours and hands them to
 * ReduceColorList, which searches a ColorGrid to credit survivors. The steps share their data
 * through the PaletteList passed along, whose counts rank the colours.
 */
#include "pixmap/win_pixmap_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/errors/qk_x.h"
#include "core/errors/surface_messages.h"
#include "core/util/byte_order.h"
#include "pixmap/pixmap.h"
#include "pixmap/win_pixmap.h"
#include "platform/diagnostics.h"

namespace {

constexpr int kDeepestIndexed = 8;

// Sum of the absolute channel differences, from 0 to 765; alpha plays no part.
int Distance(PixelColor color, const PaletteColor& entry) {
    return std::abs(color.red - entry.red) + std::abs(color.green - entry.green) +
           std::abs(color.blue - entry.blue);
}

// Packs red, green and blue into the low 24 bits, so (1, 2, 3) gives 0x010203. Alpha is left out,
// so colours that differ in alpha alone share a key. NearestEntry relies on no key exceeding
// 0xFFFFFF.
std::uint32_t Key(PixelColor color) {
    return std::uint32_t{color.red} << 16 | std::uint32_t{color.green} << 8 | color.blue;
}

// Widens each five-bit channel by a shift alone, so the low three bits are 0 and the brightest
// value is 248, not 255: 0x7FFF gives (248, 248, 248).
PixelColor From555(std::uint16_t word) {
    const auto channel = [word](int shift) { return static_cast<std::uint8_t>((word >> shift & 0x1F) << 3); };
    return {channel(10), channel(5), channel(0)};
}

// Drops the low three bits of each channel and leaves bit 15 clear. A red of 200 becomes 25 in
// bits 10 to 14.
std::uint16_t To555(const PaletteColor& color) {
    return static_cast<std::uint16_t>(color.red >> 3 << 10 | color.green >> 3 << 5 | color.blue >> 3);
}

/// The colour of every pixel, in the order of its rows, as palette work reads pictures. `visit` returns
/// nothing; a 32-bit pixel with no alpha is passed with alpha 0.
template <typename Visit>
void ForEachColor(const PIPixmap& pixmap, Visit visit) {
    const int depth = pixmap.GetDepth();
    if (pixmap.IsIndexed()) {
        for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row) {
            for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column)
                visit(pixmap.GetRGB(row, column));
        }
        return;
    }
    // The direct branch reads scan lines in place, so the lock has to last until the final visit.
    const PixLock lock(pixmap);
    const bool has_alpha = pixmap.GetPixelFormat() == PIPixmap::PixelFormatType::Bgra32;
    for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row) {
        const std::uint8_t* line = pixmap.GetConstScanLine(row);
        for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column) {
            switch (depth) {
                case 16: visit(From555(LoadLittleEndian<std::uint16_t>(line + 2 * column))); break;
                case 24: visit(LoadBgr(line + 3 * column)); break;
                case 32: {
                    const std::uint8_t* pixel = line + 4 * column;
                    // The fourth byte counts as alpha in Bgra32 alone. In other 32-bit formats it
                    // is ignored and the pixel passes as opaque; otherwise BuildColorList would
                    // drop pixels whose spare byte happens to be 0.
                    visit(LoadBgr(pixel).WithAlpha(has_alpha ? pixel[kAlphaByte] : PixelColor::kOpaque));
                    break;
                }
                // Other direct depths still get one visit per pixel, with a default colour.
                // MeasureColorSpread rules them out before it calls.
                default: visit(PixelColor{});
            }
        }
    }
}

/// The colours of a list, bucketed by a coarse grid, for finding the nearest of them fast. The cells hold the
/// colours themselves, so that a search reads them in a row.
class ColorGrid {
public:
    // 32 cells of 8 values cover the 256 values of a channel, which makes 32768 cells for the
    // three channels.
    static constexpr int kCells = 32;
    static constexpr int kCellSize = 256 / kCells;

    explicit ColorGrid(const std::vector<const PaletteColor*>& colors)
        : colors_(colors), cells_(kCells * kCells * kCells) {}

    // Makes a colour findable by later searches, under its index in the list given to the
    // constructor. ReduceColorList alternates searches and insertions, so a search sees just the
    // colours inserted before it.
    void Insert(std::size_t index) {
        const Held held{colors_[index]->AsPixel(), index};
        cells_[CellOf(*colors_[index])].push_back(held);
        // Stops growing at 513 entries. That one entry past the limit is what tells Nearest that
        // few_ no longer holds every colour and that the cells must be searched.
        if (few_.size() <= kFewColors) few_.push_back(held);
    }

    /// The index of the nearest colour held, the lowest index among equally near ones; none when empty.
    std::optional<std::size_t> Nearest(PixelColor color) const {
        Closest closest{color};
        // While the grid is sparse, its rings of empty cells cost more than comparing every colour.
        if (few_.size() <= kFewColors) {
            closest.Consider(few_);
            return closest.index;
        }
        const std::array<int, 3> centre = {color.red / kCellSize, color.green / kCellSize,
                                           color.blue / kCellSize};
        // Rings widen from the colour's own cell. At ring 3 a colour is at least 2 * 8 + 1 = 17
        // away, so a find at 16 or less ends the search there.
        for (int ring = 0; ring < kCells; ++ring) {
            // Every colour of a cell `ring` cells away differs by more than this in at least one channel.
            if (ring > 0 && (ring - 1) * kCellSize + 1 > closest.distance) break;
            VisitRing(centre, ring, [&](int cell) {
                // Cells that can only tie are still read, because a tie may bring a lower index. A
                // strict comparison here would make the result depend on the order of the cells.
                if (!cells_[cell].empty() && DistanceToCell(color, cell) <= closest.distance)
                    closest.Consider(cells_[cell]);
            });
        }
        return closest.index;
    }

private:
    /// Up to this many colours, a search compares them all.
    static constexpr std::size_t kFewColors = 512;

    struct Held {
        PixelColor color;
        std::size_t index;
    };

    struct Closest {
        void Consider(const std::vector<Held>& candidates) {
            for (const Held& held : candidates) {
                const int away = std::abs(color.red - held.color.red) +
                                 std::abs(color.green - held.color.green) +
                                 std::abs(color.blue - held.color.blue);
                // Any real distance is at most 765, so the first candidate passes the first test.
                // The index is therefore set before the tie test can read it.
                if (away < distance || (away == distance && held.index < *index)) {
                    distance = away;
                    index = held.index;
                }
            }
        }

        PixelColor color;
        std::optional<std::size_t> index;
        int distance = std::numeric_limits<int>::max();
    };

    /// The least distance of `color` from any colour that the cell can hold.
    static int DistanceToCell(PixelColor color, int cell) {
        const auto away = [](int value, int cell_index) {
            const int low = cell_index * kCellSize;
            return value < low ? low - value : std::max(0, value - (low + kCellSize - 1));
        };
        return away(color.red, cell / (kCells * kCells)) + away(color.green, cell / kCells % kCells) +
               away(color.blue, cell % kCells);
    }

    // Numbers cells with red as the highest digit in base 32 and blue as the lowest. (200, 16, 9)
    // lies in cells 25, 2 and 1, giving (25 * 32 + 2) * 32 + 1 = 25665. DistanceToCell and
    // VisitRing take the same layout for granted.
    static int CellOf(const PaletteColor& color) {
        return (color.red / kCellSize * kCells + color.green / kCellSize) * kCells + color.blue / kCellSize;
    }

    /// The cells on the surface of the cube `ring` cells from the centre, within the grid.
    template <typename Visit>
    static void VisitRing(const std::array<int, 3>& centre, int ring, Visit visit) {
        const auto clamp = [](int value) { return std::clamp(value, 0, kCells - 1); };
        const int low_blue = centre[2] - ring;
        const int high_blue = centre[2] + ring;
        for (int r = clamp(centre[0] - ring); r <= clamp(centre[0] + ring); ++r) {
            for (int g = clamp(centre[1] - ring); g <= clamp(centre[1] + ring); ++g) {
                const int cell = (r * kCells + g) * kCells;
                // Where red or green already lies on the surface, the whole run of blue belongs to
                // it. Elsewhere just the two blue end faces do, and each is tested against the
                // grid instead of clamped, since clamping would visit cells from inside the cube.
                if (std::max(std::abs(r - centre[0]), std::abs(g - centre[1])) == ring) {
                    for (int b = clamp(low_blue); b <= clamp(high_blue); ++b) visit(cell + b);
                } else {
                    if (low_blue >= 0) visit(cell + low_blue);
                    if (high_blue < kCells) visit(cell + high_blue);
                }
            }
        }
    }

    // Held by reference: the vector must outlive the grid, and its colours must not move while
    // Insert is in use.
    const std::vector<const PaletteColor*>& colors_;
    std::vector<std::vector<Held>> cells_;
    std::vector<Held> few_;  ///< The first colours held, and one more once they are many.
};

/// Finds palette entries for pixels, remembering the last colour asked for.
class NearestEntry {
public:
    explicit NearestEntry(const PaletteList& palette) : entries_(palette.begin(), palette.end()) {}

    // Scans all entries and takes the first of equally near ones. Runs of one colour cost a single
    // scan, because the last answer is kept. The palette must not be empty, as the index returned
    // is used to subscript it; SetPalette checks that beforehand.
    std::size_t IndexOf(PixelColor color) {
        const std::uint32_t key = Key(color);
        if (key == last_key_) return last_index_;
        int least = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const int distance = Distance(color, entries_[i]);
            if (distance < least) {
                least = distance;
                last_index_ = i;
            }
        }
        last_key_ = key;
        return last_index_;
    }

    const PaletteColor& operator[](std::size_t index) const { return entries_[index]; }

private:
    std::vector<PaletteColor> entries_;
    // No key from Key can equal this start value, so the first request always scans.
    std::uint32_t last_key_ = std::numeric_limits<std::uint32_t>::max();
    std::size_t last_index_ = 0;
};

std::uint32_t ColorsOfDepth(int depth) {
    return depth >= 32 ? std::numeric_limits<std::uint32_t>::max() : std::uint32_t{1} << depth;
}

// The fewest bits, at least 1, that give each of the colours its own index: 16 colours need 4
// bits, 17 need 5.
int BitsFor(std::uint32_t colors) {
    int bits = 1;
    while (bits < 32 && (std::uint32_t{1} << bits) < colors) ++bits;
    return bits;
}

int RoundedDepth(int depth) {
    if (depth <= 1) return 1;
    if (depth <= 4) return 4;
    if (depth <= 8) return depth;
    if (depth <= 16) return 16;
    if (depth <= 24) return 24;
    return 32;
}

// Replaces each pixel's colour by its nearest palette entry, in place. The caller holds the pixel
// lock and passes a `nearest` built from the same palette, since for indexed pictures positions in
// the one are used as positions in the other.
void MapOntoPalette(PIPixmap& pixmap, const PaletteList& palette, NearestEntry& nearest) {
    const int depth = pixmap.GetDepth();
    if (pixmap.IsIndexed()) {
        for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row) {
            for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column)
                pixmap.SetIndex(row, column,
                                static_cast<std::uint8_t>(nearest.IndexOf(pixmap.GetRGB(row, column))));
        }
        // The colour table changes only after every index is rewritten, because GetRGB above still
        // has to look up the old colours.
        std::uint8_t index = 0;
        for (const PaletteColor& entry : palette) pixmap.SetColorTableEntry(index++, entry.AsPixel());
        return;
    }
    const bool has_alpha = pixmap.GetPixelFormat() == PIPixmap::PixelFormatType::Bgra32;
    for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row) {
        std::uint8_t* line = pixmap.GetScanLine(row);
        for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column) {
            if (depth == 16) {
                std::uint8_t* pixel = line + 2 * column;
                const PaletteColor& entry =
                    nearest[nearest.IndexOf(From555(LoadLittleEndian<std::uint16_t>(pixel)))];
                StoreLittleEndian(pixel, To555(entry));
                continue;
            }
            if (depth != 24 && depth != 32) return;
            std::uint8_t* pixel = line + depth / 8 * column;
            // Fully transparent pixels keep their stored colour, matching BuildColorList, which
            // does not count them.
            if (depth == 32 && has_alpha && pixel[kAlphaByte] == 0) continue;
            const PaletteColor& entry = nearest[nearest.IndexOf(LoadBgr(pixel))];
            StoreBgr(pixel, entry.AsPixel());
            if (depth == 32 && entry.use_alpha) pixel[kAlphaByte] = entry.alpha;
        }
    }
}

/// Gives every index that the colour table does not hold the nearest colour of the source's same place.
void CorrectIndexes(const WinPIPixmapUtils& utils, const PIPixmap& source, PIPixmap& destination,
                    PaletteList& palette, std::uint32_t color_count) {
    // Needs one byte per pixel, which is why the conversion calls this for depth 8 alone. The
    // palette must be the one the colour table was filled from, as positions in it are stored as
    // indexes.
    const PixLock lock(destination);
    bool reported = false;
    for (std::int32_t row = 0; row < destination.GetHeight(); ++row) {
        std::uint8_t* line = destination.GetScanLine(row);
        // Source and destination may keep their rows in opposite orders, so the row number is
        // translated through the line it stands for before the source is read.
        const std::int32_t source_row = source.RowOfLine(destination.RowOfLine(row));
        for (std::int32_t column = 0; column < destination.GetWidth(); ++column) {
            if (line[column] < color_count) continue;
            if (!reported) {
                platform::WriteDiagnostic(
                    "WinPIPixmapUtils::ConvertPixmapColorFormat found illegal pixel, changing by hand!\n");
                reported = true;
            }
            std::uint8_t index = 0;
            if (utils.FindClosestColor(source.GetRGB(source_row, column), palette, &index) == palette.end())
                QK_X::ThrowDVDErr(msg::kNoMatchingColorCode,
                                  "ConvertPixmapColorFormat:  Failed to find matching color");
            line[column] = index;
        }
    }
}

}  // namespace

// A colour already listed gains one use; a new one is appended with the count it came with.
void WinPIPixmapUtils::AddColor(const PaletteColor& value, PaletteList& list) const {
    const auto found = std::ranges::find_if(list, IsColorInUse{value.AsPixel()});
    if (found != list.end()) {
        ++found->count;
    } else {
        list.push_back(value);
    }
}

// Returns the first of the nearest entries, or end for an empty list, in which case `position`
// stays untouched. The position is a byte, so it identifies an entry only in lists of up to 256.
PaletteList::iterator WinPIPixmapUtils::FindClosestColor(PixelColor color, PaletteList& list,
                                                         std::uint8_t* position) const {
    auto nearest = list.end();
    // Above the greatest possible distance of 765, so the first entry is always accepted.
    int least = 1'000'000;
    std::uint8_t index = 0;
    std::uint8_t nearest_index = 0;
    for (auto entry = list.begin(); entry != list.end(); ++entry, ++index) {
        const int distance = Distance(color, *entry);
        if (distance < least) {
            least = distance;
            nearest = entry;
            nearest_index = index;
        }
    }
    if (position != nullptr && nearest != list.end()) *position = nearest_index;
    return nearest;
}

// Sorts the list by rising count even when nothing has to go, so callers get the most used colours
// last. Cutting four colours to two removes the first two after the sort.
void WinPIPixmapUtils::ReduceColorList(PaletteList& list, std::uint32_t most_colors) const {
    list.sort([](const PaletteColor& a, const PaletteColor& b) { return a.count < b.count; });
    if (list.size() <= most_colors) return;

    // The least used colour goes first, and each goes into its nearest among those after it: so the colours
    // are visited from the last, each finding its survivor among those already visited.
    std::vector<PaletteColor*> order;
    for (PaletteColor& entry : list) order.push_back(&entry);
    const std::vector<const PaletteColor*> colors(order.begin(), order.end());
    ColorGrid grid(colors);
    const std::size_t removed = list.size() - most_colors;
    for (std::size_t i = order.size(); i-- > 0;) {
        // A colour that goes adds one to its nearest later colour, whatever its own count was.
        // That colour may itself be among the removed ones, since these enter the grid too. With
        // `most_colors` 0 the first search finds an empty grid and credits nobody.
        if (i < removed) {
            if (const std::optional<std::size_t> survivor = grid.Nearest(order[i]->AsPixel()))
                ++order[*survivor]->count;
        }
        grid.Insert(i);
    }
    for (std::size_t i = 0; i < removed; ++i) list.pop_front();
}

// Adds to what the list already holds, so colours of several pictures can be gathered by repeated
// calls. The list grows to every distinct colour before it is cut to `most_colors`.
void WinPIPixmapUtils::BuildColorList(const PIPixmap& pixmap, PaletteList& list,
                                      std::uint32_t most_colors) const {
    // Points into the list while entries are being appended, so it depends on their addresses
    // staying put. It is not used once ReduceColorList may remove entries.
    std::unordered_map<std::uint32_t, PaletteColor*> known;
    for (PaletteColor& entry : list) known.try_emplace(Key(entry.AsPixel()), &entry);
    ForEachColor(pixmap, [&](PixelColor color) {
        if (color.alpha == 0) return;
        const auto [place, added] = known.try_emplace(Key(color), nullptr);
        if (!added) {
            ++place->second->count;
            return;
        }
        // Fills the empty place made by try_emplace at once, so a later pixel of the same colour
        // finds a valid entry to count.
        place->second = &list.emplace_back(PaletteColor::Of(color));
    });
    ReduceColorList(list, most_colors);
}

void WinPIPixmapUtils::SetPalette(PIPixmap& pixmap, const PaletteList& palette) const {
    if (palette.empty())
        QK_X::ThrowDVDErr(msg::kNoMatchingColorCode, "SetPalette:  Failed to find matching color");
    const PixLock lock(pixmap);
    NearestEntry nearest(palette);
    MapOntoPalette(pixmap, palette, nearest);
}

void WinPIPixmapUtils::ConvertPixmapColorFormat(const PIPixmap& source, PIPixmap& destination, int depth,
                                                std::uint32_t color_count, PaletteList* palette) const {
    // A destination of another class makes the cast throw std::bad_cast before anything is
    // changed.
    auto& target = dynamic_cast<WinPIPixmap&>(destination);
    // The colour count can raise the depth but not lower it: depth 1 with 16 colours becomes 4.
    if (color_count > 0) depth = std::max(depth, BitsFor(color_count));
    depth = RoundedDepth(depth);
    const bool indexed = depth <= kDeepestIndexed;

    // An indexed picture can name no more colours than its depth has indexes.
    const std::uint32_t most = indexed ? ColorsOfDepth(depth) : ColorsOfDepth(source.GetDepth());
    PaletteList own;
    // Plain widening without a colour limit needs no palette, so the pointer stays null and the
    // work ends after the stretch. Otherwise colours are gathered from the source.
    if (palette == nullptr && !(color_count == 0 && depth > source.GetDepth())) {
        color_count = color_count == 0 ? most : std::min(color_count, most);
        BuildColorList(source, own, color_count);
        palette = &own;
    } else if (palette != nullptr) {
        if (indexed) color_count = color_count == 0 ? most : std::min(color_count, most);
        // Works on the caller's own list: when it is too long, it comes back sorted and shortened.
        if (color_count > 0 && palette->size() > color_count) ReduceColorList(*palette, color_count);
        // The count drops to the number of entries at hand, so that CorrectIndexes treats any
        // index beyond them as one to replace.
        if (color_count > 0 && palette->size() < color_count)
            color_count = static_cast<std::uint32_t>(palette->size());
    }
    if (palette != nullptr && palette->empty())
        QK_X::ThrowDVDErr(msg::kNoMatchingColorCode,
                          "ConvertPixmapColorFormat:  Failed to find matching color");

    // A negative height asks for top-row-first storage, which keeps the target's row order through
    // the reallocation.
    const std::int32_t height = target.TopRowFirst() ? -source.GetHeight() : source.GetHeight();
    target.Allocate(source.GetWidth(), height, depth, indexed ? static_cast<int>(color_count) : 0);
    if (indexed && palette != nullptr) {
        std::uint8_t index = 0;
        for (const PaletteColor& entry : *palette) {
            if (index >= color_count) break;
            target.SetColorTableEntry(index++, entry.AsPixel());
        }
    }
    // The target was just allocated at the source's width and height, so this step serves to
    // change the format, not the size.
    target.StretchBitsInterpolated(source, target.GetBounds(), source.GetBounds(),
                                   PIPixmap::PITransferMode::Copy, InterpolationQuality::HighQualityBicubic);
    if (palette == nullptr) return;
    if (!indexed) {
        SetPalette(target, *palette);
    } else if (depth == kDeepestIndexed) {
        CorrectIndexes(*this, source, target, *palette, color_count);
    }
}

// Answers a size query when the destination is empty: it sets `size` and returns true. A buffer
// that is too small also sets `size` but returns false. On a successful copy, or for a picture
// without area, `size` is left as it was.
bool WinPIPixmapUtils::CopyPixelsAs32Bit(const PIPixmap& pixmap, std::span<std::uint8_t> destination,
                                         std::uint32_t& size) const {
    const std::int32_t width = pixmap.GetWidth();
    const std::int32_t height = pixmap.GetHeight();
    if (width <= 0 || height <= 0) return false;
    const auto needed = static_cast<std::uint32_t>(width * height * 4);
    if (destination.empty() || destination.size() < needed) {
        size = needed;
        return destination.empty();
    }
    std::unique_ptr<PIPixmap> converted;
    if (pixmap.GetDepth() != 32) converted = pixmap.MakeNewPIPixmap(width, height, 32);
    const PIPixmap& pixels = converted ? *converted : pixmap;
    // Declared after `converted`, so the lock is released before the temporary picture is
    // destroyed.
    const PixLock lock(pixels);
    const std::size_t row_bytes = std::size_t(width) * 4;
    // Rows are packed without gaps in scan line order; a width of 10 puts row 2 at byte 80.
    for (std::int32_t row = 0; row < height; ++row)
        std::memcpy(destination.data() + row * row_bytes, pixels.GetConstScanLine(row), row_bytes);
    return true;
}

// The largest standard deviation among the three channels, cut to a whole number. One black and
// one white pixel have a mean of 127.5 and a mean square of 32512.5, which gives 127.5 and so 127.
// A picture of one colour, without pixels or of an unsupported depth gives 0. Transparent pixels
// count like others.
std::int32_t MeasureColorSpread(const PIPixmap& pixmap) {
    const int depth = pixmap.GetDepth();
    if (!pixmap.IsIndexed() && depth != 16 && depth != 24 && depth != 32) return 0;
    std::array<double, 3> sum{};
    std::array<double, 3> squares{};
    double count = 0;
    ForEachColor(pixmap, [&](PixelColor color) {
        const std::array<double, 3> channels = {static_cast<double>(color.red),
                                                static_cast<double>(color.green),
                                                static_cast<double>(color.blue)};
        for (std::size_t i = 0; i < 3; ++i) {
            sum[i] += channels[i];
            squares[i] += channels[i] * channels[i];
        }
        ++count;
    });
    if (count == 0) return 0;
    double spread = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const double mean = sum[i] / count;
        // Rounding can push the variance of a nearly even channel just below 0, where the square
        // root would be NaN.
        spread = std::max(spread, std::sqrt(std::max(0.0, squares[i] / count - mean * mean)));
    }
    return static_cast<std::int32_t>(spread);
}

void WhitenTransparentPixels(PIPixmap& pixmap, std::uint8_t threshold) {
    if (pixmap.GetDepth() < 32) return;
    const PixLock lock(pixmap);
    const int bytes = pixmap.GetDepth() / 8;
    for (std::int32_t row = 0; row < pixmap.GetHeight(); ++row) {
        std::uint8_t* line = pixmap.GetScanLine(row);
        for (std::int32_t column = 0; column < pixmap.GetWidth(); ++column) {
            std::uint8_t* pixel = line + bytes * column;
            // The comparison is strict: threshold 0 changes nothing, and 255 spares only fully
            // opaque pixels.
            if (pixel[kAlphaByte] < threshold) StoreBgr(pixel, {255, 255, 255});
        }
    }
}

// Compares squared differences, unlike the palette searches above, so one large difference weighs
// more than several small ones. For (10, 10, 10), entry (4, 5, 5) at 86 beats (0, 10, 10) at 100,
// though its plain sum of 16 is above 10. The colour and the entries must use the same channel
// order.
std::uint16_t FindNearestColorIndex(std::span<const std::uint8_t, 4> color,
                                    std::span<const std::uint8_t> palette, std::uint16_t count,
                                    bool use_fourth) {
    // Limits the search to whole four-byte entries that the span really holds, even if `count`
    // claims more. With none, the result is 0, the same as a match on the first entry.
    const std::size_t entries = std::min<std::size_t>(count, palette.size() / 4);
    const std::size_t channels = use_fourth ? 4 : 3;
    std::uint32_t least = std::numeric_limits<std::uint32_t>::max();
    std::uint16_t nearest = 0;
    for (std::size_t i = 0; i < entries; ++i) {
        std::uint32_t distance = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            const int difference = int{color[c]} - int{palette[4 * i + c]};
            distance += static_cast<std::uint32_t>(difference * difference);
        }
        if (distance < least) {
            least = distance;
            nearest = static_cast<std::uint16_t>(i);
        }
    }
    return nearest;
}
