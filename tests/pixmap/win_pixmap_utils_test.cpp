/*
 * Checks the colour work around pixmaps: building and reducing palettes, converting between
 * depths, exporting 32-bit pixels and matching colours. Small pictures are filled from colour
 * lists, and expected indexes and counts follow from their values. Palette reduction is compared
 * with a plain step-by-step version kept here, and a larger picture goes through conversion to a
 * file whose colours an outside tool counts.
 */
#include "pixmap/win_pixmap_utils.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

constexpr std::int32_t kNoMatchingColor = -40000;

PixelColor At(const PIPixmap& pixmap, int x, int y) { return pixmap.GetRGB(pixmap.RowOfLine(y), x); }

// Takes the colours from the top line, left to right; `colors` must hold at least width * height
// of them.
WinPIPixmap Filled(int width, int height, int depth, const std::vector<PixelColor>& colors) {
    WinPIPixmap pixmap(width, height, depth);
    for (int i = 0; i < width * height; ++i) {
        const int row = pixmap.RowOfLine(i / width);
        // At 32 bits SetRGB would leave alpha untouched, so SetRGBA is needed to store the alpha
        // of the given colours.
        if (depth == 32)
            pixmap.SetRGBA(row, i % width, colors[i]);
        else
            pixmap.SetRGB(row, i % width, colors[i]);
    }
    return pixmap;
}

PaletteList PaletteOf(const std::vector<PixelColor>& colors) {
    PaletteList palette;
    for (const PixelColor color : colors) palette.push_back(PaletteColor::Of(color));
    return palette;
}

/// The reduction as it reads: sort by use, then merge the first into its nearest until few enough remain.
void ReduceOneByOne(PaletteList& list, std::uint32_t most) {
    // Sorting happens once, before merging: a count raised later does not move its colour in the
    // list.
    list.sort([](const PaletteColor& a, const PaletteColor& b) { return a.count < b.count; });
    while (list.size() > most) {
        const PaletteColor first = list.front();
        list.pop_front();
        // The nearest colour gains one use, whatever the count of the colour merged into it. With
        // `most` at least 1 the list searched still has an entry, because the loop runs only above
        // that size.
        WinPIPixmapUtils().FindClosestColor(first.AsPixel(), list)->count++;
    }
}

class PixmapPalettes : public testing::Test {
protected:
    test::CapturedDiagnostics quiet_;
    test::TempDir folder_;
    WinPIPixmapUtils utils_;
};

TEST_F(PixmapPalettes, BuildingMergesTheLeastUsedColours) {
    const PixelColor a{10, 20, 30}, b{200, 0, 0};
    PaletteList list;
    utils_.BuildColorList(Filled(2, 2, 24, {a, a, a, b}), list, 1);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list.front().AsPixel(), a);
    // Three pixels of `a` and the one merged from `b` make 4.
    EXPECT_EQ(list.front().count, 4);

    // Transparent pixels of a 32-bit picture take no part.
    WinPIPixmap shaded = Filled(2, 1, 32, {a, b});
    shaded.SetRGBA(shaded.RowOfLine(0), 1, b.WithAlpha(0));
    list.clear();
    utils_.BuildColorList(shaded, list, 16);
    EXPECT_EQ(list.size(), 1U);
}

TEST_F(PixmapPalettes, ReducingKeepsTheOrderAndTiesOfMergingOneByOne) {
    const test::Bytes noise = test::RandomBytes(4 * 3000, 5);
    PaletteList fast, slow;
    for (std::size_t i = 0; i < noise.size(); i += 4) {
        // Few levels, so that many colours are equally near.
        PaletteColor color = PaletteColor::Of({static_cast<std::uint8_t>(noise[i] & 0xE0),
                                               static_cast<std::uint8_t>(noise[i + 1] & 0xE0),
                                               static_cast<std::uint8_t>(noise[i + 2] & 0xC0)});
        // Counts from 0 to 6 give many equal ones, so the order among ties matters to the result.
        color.count = noise[i + 3] % 7;
        // Colours are kept distinct. The masks leave 8 x 8 x 4 = 256 possible ones, so the 3000
        // samples hold many repeats.
        if (std::ranges::none_of(fast, IsColorInUse{color.AsPixel()})) fast.push_back(color);
    }
    slow = fast;
    for (const std::uint32_t most : {100U, 4U, 1U}) {
        PaletteList reduced = fast, expected = slow;
        utils_.ReduceColorList(reduced, most);
        ReduceOneByOne(expected, most);
        ASSERT_EQ(reduced.size(), expected.size());
        // Colours are compared in list order along with their counts, so the same set in another
        // order would fail.
        EXPECT_TRUE(std::equal(reduced.begin(), reduced.end(), expected.begin(), [](auto& x, auto& y) {
            return x.AsPixel() == y.AsPixel() && x.count == y.count;
        })) << most;
    }
}

TEST_F(PixmapPalettes, ConvertsToTheDepthThatItsColoursNeed) {
    const std::vector<PixelColor> four = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const WinPIPixmap source =
        Filled(3, 2, 24, {{250, 5, 5}, {0, 0, 250}, {1, 2, 3}, {240, 240, 250}, {0, 200, 0}, four[0]});
    WinPIPixmap indexed;
    PaletteList palette = PaletteOf(four);
    // With a palette given, pixels go to their nearest entry and the table keeps the palette's
    // order, so {250, 5, 5} becomes pure red at index 0.
    utils_.ConvertPixmapColorFormat(source, indexed, 8, 4, &palette);
    EXPECT_EQ(indexed.GetDepth(), 8);
    EXPECT_EQ(indexed.GetColorTableEntryCount(), 4U);
    for (std::uint8_t i = 0; i < 4; ++i) EXPECT_EQ(indexed.GetColorTableEntry(i), four[i]);
    EXPECT_EQ(At(indexed, 0, 0), four[0]);
    EXPECT_EQ(At(indexed, 1, 0), four[2]);
    EXPECT_EQ(At(indexed, 0, 1), four[3]);

    WinPIPixmap widened;
    utils_.ConvertPixmapColorFormat(indexed, widened, 24, 0, nullptr);
    EXPECT_EQ(widened.GetDepth(), 24);
    // The source pixel was {0, 200, 0}, but the indexed picture already holds the palette's pure
    // green, and widening cannot bring the old value back.
    EXPECT_EQ(At(widened, 1, 1), four[1]);

    WinPIPixmap nibbles;
    // One bit can name two colours, so asking for five raises the depth to 4.
    utils_.ConvertPixmapColorFormat(source, nibbles, 1, 5, nullptr);
    EXPECT_EQ(nibbles.GetDepth(), 4);

    // The destination keeps its row order.
    WinPIPixmap top_first(1, -1, 24);
    utils_.ConvertPixmapColorFormat(source, top_first, 24, 0, nullptr);
    EXPECT_TRUE(top_first.TopRowFirst());
    EXPECT_EQ(At(top_first, 2, 1), four[0]);

    EXPECT_QK_X(utils_.SetPalette(widened, {}), kNoMatchingColor);
}

TEST_F(PixmapPalettes, APhotographReducedToFourColoursKeepsFour) {
    const std::string photograph =
        test::CachedMedia("palette_photograph.png", "-f lavfi -i testsrc2=s=720x480 -frames:v 1");
    WinPIPixmap picture{kInBitmap};
    const test::Bytes rgb = test::FfmpegOutput(photograph, "-f rawvideo -pix_fmt bgr24");
    picture.Allocate(720, 480, 24);
    {
        const PixLock lock(picture);
        // Ffmpeg's rows are packed, so they are copied line by line to respect the pixmap's own
        // row spacing. Only colours are counted afterwards, so the vertical direction does not
        // matter.
        for (int y = 0; y < 480; ++y) std::copy_n(&rgb[y * 720 * 3], 720 * 3, picture.GetScanLine(y));
    }
    // Zero sets no number of colours, and then the bound is the 256 that 8 bits can name.
    for (const auto& [colors, expected] : {std::pair(4U, "4"), {0U, ""}}) {
        WinPIPixmap reduced;
        utils_.ConvertPixmapColorFormat(picture, reduced, 8, colors, nullptr);
        const std::string path = folder_ / "reduced.bmp";
        ASSERT_TRUE(reduced.WritePIPixmap(FileSpec(path)));
        // The `%k` format makes identify print the number of distinct colours in the file, a count
        // that does not rely on the pixmap code.
        const int counted = std::stoi(test::OutputOf("identify -format %k " + test::Quoted(path)));
        if (colors == 4)
            EXPECT_EQ(counted, 4);
        else
            EXPECT_LE(counted, 256) << "an 8-bit picture names at most 256 colours";
        EXPECT_LE(reduced.GetColorTableEntryCount(), 256U);
    }
}

TEST_F(PixmapPalettes, CopiesPixelsAsThirtyTwoBits) {
    const WinPIPixmap source = Filled(2, 1, 24, {{1, 2, 3}, {4, 5, 6}});
    std::uint32_t size = 0;
    // An empty buffer asks for the size: the call succeeds and reports 2 * 4 = 8 bytes.
    EXPECT_TRUE(utils_.CopyPixelsAs32Bit(source, {}, size));
    EXPECT_EQ(size, 8U);
    test::Bytes bytes(7);
    size = 0;
    // One byte too few makes the call fail, yet the needed size is still reported.
    EXPECT_FALSE(utils_.CopyPixelsAs32Bit(source, bytes, size));
    EXPECT_EQ(size, 8U);
    bytes.resize(8);
    EXPECT_TRUE(utils_.CopyPixelsAs32Bit(source, bytes, size));
    // The order is blue, green, red and alpha, with 255 filled in because the source has no alpha.
    EXPECT_EQ(bytes, (test::Bytes{3, 2, 1, 255, 6, 5, 4, 255}));
    EXPECT_FALSE(utils_.CopyPixelsAs32Bit(WinPIPixmap(0, 3, 24), {}, size));
}

TEST_F(PixmapPalettes, MeasuresWhitensAndMatches) {
    EXPECT_EQ(MeasureColorSpread(Filled(2, 2, 24, std::vector<PixelColor>(4, {90, 90, 90}))), 0);
    // Red is 0 and 200 around a mean of 100, so the spread is 100.
    EXPECT_EQ(MeasureColorSpread(Filled(2, 1, 24, {{0, 10, 0}, {200, 10, 0}})), 100);

    WinPIPixmap shaded = Filled(2, 1, 32, {{1, 2, 3}, {4, 5, 6}});
    shaded.SetRGBA(0, 0, PixelColor{1, 2, 3}.WithAlpha(127));
    // An alpha of 127 is below the limit of 128, so the colour turns white while the alpha itself
    // stays 127.
    WhitenTransparentPixels(shaded, 128);
    EXPECT_EQ(shaded.GetRGBA(0, 0), (PixelColor{255, 255, 255, 127}));
    EXPECT_EQ(shaded.GetRGB(0, 1), (PixelColor{4, 5, 6}));

    // Entries take 4 bytes. Entries 1 and 2 both differ from the colour by 1 in the first three,
    // but by 200 and 0 in the fourth.
    const test::Bytes palette = {0, 0, 0, 0, 10, 10, 10, 200, 12, 12, 12, 0};
    const std::array<std::uint8_t, 4> color = {11, 11, 11, 0};
    // Without the fourth byte the two tie and the first wins; counting it makes entry 2 the
    // nearer.
    EXPECT_EQ(FindNearestColorIndex(color, palette, 3, false), 1);
    EXPECT_EQ(FindNearestColorIndex(color, palette, 3, true), 2);
    // An empty palette gives index 0, which a caller cannot tell from a match with the first
    // entry.
    EXPECT_EQ(FindNearestColorIndex(color, palette, 0, true), 0);
}

}  // namespace
