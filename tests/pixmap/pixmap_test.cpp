/*
 * Checks pixmaps held as plain rows of bytes: their layout at different depths, pixel access,
 * copying, stretching and the stream form. Expected values are worked out by hand from small
 * pictures, mostly a ramp whose colours tell where a pixel came from. Stretching is tried both
 * through the pixmap's own methods, which take picture coordinates, and through StretchPixels with
 * explicit options. Refused input must show up as a null result, an error code or an exception,
 * according to the call.
 */
#include <gtest/gtest.h>

#include "core/util/byte_order.h"
#include "pixmap/pixmap_utils.h"
#include "pixmap/win_pixmap.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/memory_stream.h"

namespace {

using enum PIPixmap::PITransferMode;

// The code raised when a pixel is accessed in a way that its depth does not offer.
constexpr std::int32_t kInvalidPixelFormat = 2000;
constexpr PixelColor Grey(std::uint8_t level) { return {level, level, level}; }

// Takes column then line, whereas GetRGB takes a storage row first and a column second.
PixelColor At(const PIPixmap& pixmap, int x, int y) { return pixmap.GetRGB(pixmap.RowOfLine(y), x); }

/// Each pixel's red is 10 times its column, and its green 10 times its line.
WinPIPixmap Ramp(int width, int height, int depth) {
    WinPIPixmap ramp(width, height, depth);
    // GetHeight is used instead of `height`, which may be negative to ask for the top row first.
    // Columns and lines must stay below 26, or ten times their value no longer fits a byte.
    for (int y = 0; y < ramp.GetHeight(); ++y) {
        for (int x = 0; x < width; ++x)
            ramp.SetRGB(ramp.RowOfLine(y), x,
                        {static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 0});
    }
    return ramp;
}

class Pixmap : public testing::Test {
    test::CapturedDiagnostics quiet_;
};

TEST_F(Pixmap, RoundsItsDepthUpAndPadsItsRows) {
    // The columns are the depth asked for, the depth given, the bytes in a row and the table size.
    // A depth of 2 is stored in 4 bits but keeps 4 colours, and 5 pixels of 24 bits take 15 bytes,
    // padded to 16.
    for (const auto& [asked, depth, row_bytes, colors] : {std::tuple(1, 1, 4, 2U),
                                                          {2, 4, 4, 4U},
                                                          {3, 4, 4, 8U},
                                                          {8, 8, 8, 256U},
                                                          {12, 16, 12, 0U},
                                                          {24, 24, 16, 0U}}) {
        const WinPIPixmap pixmap(5, 3, asked);
        EXPECT_EQ(pixmap.GetDepth(), depth);
        EXPECT_EQ(pixmap.GetTotalBytes(), 3 * row_bytes);
        EXPECT_EQ(pixmap.GetColorTableEntryCount(), colors);
        // Rows run from 0 to 2; a row outside them yields null and no exception.
        EXPECT_EQ(pixmap.GetConstScanLine(3), nullptr);
        EXPECT_EQ(pixmap.GetConstScanLine(-1), nullptr);
    }
    // An oversized width is reported by a null result.
    EXPECT_EQ(WinPIPixmap(1, 1, 24).MakeNewPIPixmap(40'000, 1, 24), nullptr);
}

TEST_F(Pixmap, StoresPixelsAsItsDepthAllows) {
    WinPIPixmap indexed(3, 1, 4);
    indexed.SetColorTableEntry(5, Grey(100));
    indexed.SetColorTableEntry(9, Grey(120));
    indexed.SetRGB(0, 0, Grey(110));
    indexed.SetRGB(0, 1, Grey(200));
    // The left pixel takes the high four bits. Grey(110) is equally far from entries 5 and 9 and
    // gets the lower index, while Grey(200) is nearer to 9, which gives 0x59.
    EXPECT_EQ(*indexed.GetPixels(), 0x59);
    // At an indexed depth R refers to the colour table, so this write recolours whatever pixels
    // use entry 9.
    indexed.R(0, 1) = 7;
    EXPECT_EQ(indexed.GetColorTableEntry(9), (PixelColor{7, 120, 120}));
    EXPECT_FALSE(indexed.SetColorTableEntry(16, {}));

    WinPIPixmap shallow(1, 1, 16);
    shallow.SetRGB(0, 0, {200, 7, 255});
    // Five bits are kept per channel: 200 >> 3 = 25, 7 >> 3 = 0 and 255 >> 3 = 31, packed as 25 <<
    // 10 | 31 = 0x641F. Reading back shifts left again, giving 200, 0 and 248.
    EXPECT_EQ(LoadLittleEndian<std::uint16_t>(shallow.GetPixels()), 0x641F);
    EXPECT_EQ(shallow.GetRGB(0, 0), (PixelColor{200, 0, 248}));
    EXPECT_QK_X(shallow.R(0, 0), kInvalidPixelFormat);
    EXPECT_QK_X(shallow.GetRGBA(0, 0), kInvalidPixelFormat);
    EXPECT_QK_X(shallow.GetRGB(0, 1), QK_X::kAssertionCode);

    WinPIPixmap deep(1, 1, 32);
    deep.A(0, 0) = 9;
    // SetRGB leaves the alpha byte alone, so the 9 stored before it survives.
    deep.SetRGB(0, 0, {1, 2, 3});
    EXPECT_EQ(deep.GetRGBA(0, 0), (PixelColor{1, 2, 3, 9}));
}

TEST_F(Pixmap, CopyKeepsRowsAndColoursButNotTheOrientation) {
    WinPIPixmap source(1, -3, 8, test::FromHex("01000000 02000000 03000000"));
    source.SetColorTableEntry(1, Grey(50));
    WinPIPixmap copy;
    copy.Copy(source);
    // The source has its top row first. The copy has the same rows in memory but counts them from
    // the bottom, so it shows the picture the other way up.
    EXPECT_FALSE(copy.TopRowFirst());
    EXPECT_EQ(copy.GetRGB(0, 0), Grey(50));
    copy.VFlipSurface();
    EXPECT_EQ(copy.GetIndex(0, 0), 3);
    EXPECT_EQ(copy.GetIndex(1, 0), 2);
}

TEST_F(Pixmap, StretchingWorksInPictureCoordinatesAndClips) {
    const WinPIPixmap source = Ramp(8, 6, 24);
    for (const int depth : {24, 32}) {
        WinPIPixmap target(4, -4, depth);
        target.StretchBits(source, {-1, 1, 5, 7}, {2, 3, 8, 9});
        EXPECT_EQ(At(target, 0, 0), PixelColor{});
        EXPECT_EQ(At(target, 0, 1), (PixelColor{30, 30, 0}));
        EXPECT_EQ(At(target, 3, 3), (PixelColor{60, 50, 0}));
    }

    WinPIPixmap target(8, 6, 32);
    target.StretchBits(source, target.GetBounds(), source.GetBounds(), CopyFlipped);
    EXPECT_EQ(target.GetRGBA(target.RowOfLine(0), 1), (PixelColor{10, 50, 0, 255}));
    target.StretchBits(source, {0, 0, 2, 2}, {1, 2, 2, 3}, Invert);
    // The source rectangle is the single pixel (1, 2), {10, 20, 0}, and Invert writes its
    // complement.
    EXPECT_EQ(At(target, 1, 1), (PixelColor{245, 235, 255}));

    WinPIPixmap cropped = source;
    // The rectangle is cut to the 8 x 6 picture, and the part kept is returned. Column 2 of the
    // result was column 7 before.
    EXPECT_EQ(cropped.CropToRect({5, 4, 20, 20}), PiRect(5, 4, 8, 6));
    EXPECT_EQ(At(cropped, 2, 0), (PixelColor{70, 40, 0}));
}

TEST_F(Pixmap, WholePicturesAreScaledSmoothly) {
    const WinPIPixmap enlarged(Ramp(8, 6, 24), 40, 30);
    for (int x = 10; x < 30; ++x)
        EXPECT_EQ(At(enlarged, x, 12), (PixelColor{static_cast<std::uint8_t>(2 * x - 4), 20, 0}));

    WinPIPixmap stripes(64, 4, 32);
    for (int i = 0; i < 64 * 4; i += 2) stripes.SetRGB(i / 64, i % 64, Grey(200));
    // Half the pixels are 200 and half 0. Reducing must average them to 100; picking single pixels
    // would return one or the other.
    EXPECT_EQ(At(*stripes.MakeNewPIPixmap(8, 1, 32), 4, 0), Grey(100));
}

TEST_F(Pixmap, AStretchIntoItselfReadsTheWholeSourceFirst) {
    // Enlarged downwards, each line drawn overwrites one that a later line is made from.
    const WinPIPixmap ramp = Ramp(12, 20, 32);
    WinPIPixmap enlarged(12, 20, 32);
    const StretchOptions bicubic{.quality = InterpolationQuality::HighQualityBicubic};
    // Drawing into a separate pixmap gives the reference for the in-place result.
    StretchPixels(enlarged, ramp, enlarged.GetBounds(), {0, 0, 12, 10}, bicubic);
    WinPIPixmap in_place = ramp;
    StretchPixels(in_place, in_place, in_place.GetBounds(), {0, 0, 12, 10}, bicubic);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 12; ++x) EXPECT_EQ(At(in_place, x, y), At(enlarged, x, y)) << x << ", " << y;
    }
}

TEST_F(Pixmap, BlendingKeepsTheColourOfTransparentPixelsOut) {
    const WinPIPixmap source(2, 1, 32, test::FromHex("0000C8FF 00FF0000"));
    WinPIPixmap target(1, 1, 24, test::FromHex("64000000"));
    StretchPixels(target, source, target.GetBounds(), source.GetBounds(),
                  {.quality = InterpolationQuality::Bilinear, .operation = RasterOperation::Blend});
    // The opaque red 200 and the transparent green average to red 100 at half coverage, over which
    // half of the blue 100 shows through as 50. Green must not leak in, because its pixel has zero
    // alpha.
    EXPECT_EQ(target.GetRGB(0, 0), (PixelColor{100, 0, 50}));
}

TEST_F(Pixmap, AnEqualSizeDrawGivesEachPixelItsOwnColourInTheTargetsEncoding) {
    // Runs of one colour that come back after another, drawn one pixel to the right and clipped there.
    const WinPIPixmap source(4, 1, 32, test::FromHex("0000FFFF 0000FFFF FF0000FF 0000FFFF"));
    const PiRect to{PiPoint{1, 0}, PiSize(4, 1)};
    const StretchOptions clipped{.clip = PiRect{PiPoint{}, PiSize(4, 1)}};

    WinPIPixmap indexed;
    indexed.Allocate(5, 1, 8, 4);
    for (const auto& [index, color] : {std::pair{0, PixelColor{}},
                                       {1, PixelColor{255, 0, 0}},
                                       {2, PixelColor{0, 0, 255}},
                                       {3, PixelColor{255, 255, 255}}})
        indexed.SetColorTableEntry(static_cast<std::uint8_t>(index), color);
    StretchPixels(indexed, source, to, source.GetBounds(), clipped);
    std::vector<int> indexes;
    for (int x = 0; x < 5; ++x) indexes.push_back(indexed.GetIndex(0, x));
    // The draw covers columns 1 to 4 but the clip ends before column 4, so the last red pixel is
    // dropped and index 0 remains there.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 1, 2, 0}));

    // Laid over by alpha, or combined with what is there, as a scaled draw would.
    const WinPIPixmap layer(2, 1, 32, test::FromHex("0000C8FF 00FF0000"));
    WinPIPixmap below(2, 1, 24, test::FromHex("640000 640000 0000"));
    StretchPixels(below, layer, below.GetBounds(), layer.GetBounds(), {.operation = RasterOperation::Blend});
    EXPECT_EQ(At(below, 0, 0), (PixelColor{200, 0, 0}));
    EXPECT_EQ(At(below, 1, 0), (PixelColor{0, 0, 100}));
    StretchPixels(below, layer, below.GetBounds(), layer.GetBounds(), {.operation = RasterOperation::Or});
    // Or ignores alpha: the transparent pixel's green 255 joins the blue 100 already there.
    EXPECT_EQ(At(below, 1, 0), (PixelColor{0, 255, 100}));
}

TEST_F(Pixmap, StreamsHoldRedGreenAndBlueAndReportFailures) {
    // Three little-endian numbers give width 2, height 1 and depth 24. The pixels follow as red,
    // green and blue without row padding, 18 bytes in total.
    const test::Bytes form = test::FromHex("02000000 01000000 18000000 010203 040506");
    const PIPixmapUtils utils;
    WinPIPixmap pixmap;
    test::MemoryStream whole(form);
    ASSERT_EQ(utils.ReadPixmap(whole, pixmap), 0);
    EXPECT_EQ(pixmap.GetRGB(0, 1), (PixelColor{4, 5, 6}));

    // In turn: too few pixel bytes, a width of 32768, a depth of 7, and 32767 x 32767 pixels of 32
    // bits.
    for (const char* damaged : {"02000000 01000000 18000000 0102", "00800000 00000000 18000000",
                                "00000000 00000000 07000000", "FF7F0000 FF7F0000 20000000"}) {
        test::MemoryStream stream(test::FromHex(damaged));
        EXPECT_NE(utils.ReadPixmap(stream, pixmap), 0) << damaged;
    }

    ring_rt_stream ring(form.size());
    ASSERT_EQ(utils.WritePixmap(ring, pixmap), 0);
    // The ring has room for exactly one picture, so a second write before anything is read must
    // report failure.
    EXPECT_NE(utils.WritePixmap(ring, pixmap), 0);
    test::Bytes written(form.size());
    EXPECT_TRUE(ring.read(written).moved_all(form.size()));
    // The pixmap still holds the first picture, so the refused reads above did not alter it.
    EXPECT_EQ(written, form);
}

}  // namespace
