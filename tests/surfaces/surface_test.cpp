/*
 * Tests surfaces over copied, borrowed, allocated and adopted pixel memory, and the blitter that
 * draws one surface on another. The surface tests use bytes of known value and compare row steps,
 * row addresses and contents, which shows both the layout and whose memory is in use. The blitter
 * tests share a fixture with a 64 x 48 picture made by ffmpeg, and the turns are held against
 * ImageMagick's.
 */
#include "surfaces/surface.h"

#include <numeric>

#include <gtest/gtest.h>

#include "core/errors/surface_messages.h"
#include "pixmap/graphics.h"
#include "pixmap/packed_dib.h"
#include "pixmap/win_pixmap.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"
#include "surfaces/blitter.h"

namespace {

using namespace DidedSurface;

// The values wrap after 255. Rows of 2163 bytes therefore start 115 apart in value, so a row taken
// from the wrong place does not match.
test::Bytes Counting(std::size_t size) {
    test::Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

TEST(Surface, SettingUpAlignsTheRowStepAndKeepsTheRowOrder) {
    // 721 pixels of 3 bytes make 2163, which a copy rounds up to 2164, the next multiple of 4.
    test::Bytes bits = Counting(2163 * 10);
    WinSurface copied(721, 10, 24, bits, 2163, MemoryMode::Copy);
    EXPECT_EQ(copied.GetRowStep(), 2164);
    EXPECT_EQ(copied.GetTotalBytes(), 2164U * 10);
    EXPECT_EQ(copied.GetFormat(), SurfaceFormat::Bgr24);
    for (int row : {1, 9}) {
        EXPECT_TRUE(
            std::equal(bits.begin() + 2163 * row, bits.begin() + 2163 * (row + 1), copied.GetRow(row)))
            << row;
    }

    test::Bytes memory(400 * 50);
    // A negative height means that the rows run upwards: row 0 lies at 49 * 400 = 19,600 and the
    // step is -400, while the height reads as 50.
    WinSurface used(100, -50, 32, memory, 400, MemoryMode::Use);
    EXPECT_EQ(used.GetHeight(), 50);
    EXPECT_EQ(used.GetRowStep(), -400);
    EXPECT_FALSE(used.IsTopDown());
    EXPECT_EQ(used.GetRow(0), memory.data() + 19'600);
    EXPECT_EQ(used.GetLowestRow(), memory.data());
    used.SetTopDown(true);
    EXPECT_EQ(used.GetRowStep(), 400);
    EXPECT_EQ(used.GetRow(0), memory.data());
    // Setting the same order again must not flip the rows back.
    used.SetTopDown(true);
    EXPECT_EQ(used.GetRow(0), memory.data());

    // A step of 0 means rows just wide enough, at every depth.
    WinSurface narrow(21, 2, 1, bits, 0, MemoryMode::Copy);
    // 21 pixels of 1 bit take 3 bytes in the source and 4 in the copy, so row 1 starts at bits[3].
    EXPECT_EQ(narrow.GetRowStep(), 4);
    EXPECT_EQ(narrow.GetRow(1)[0], bits[3]);
}

TEST(Surface, RefusesMemoryItCannotUse) {
    test::Bytes bits(2163 * 10);
    BaseSurface surface;
    // A working surface comes first, so that the refusals below have something to leave alone.
    surface.SetUpByDepth(4, 4, 32, {}, 0, MemoryMode::Allocate);
    std::uint8_t* const first_row = surface.GetRow(0);
    // In place, a step of 2163 is refused, being no multiple of 4. With 2164, ten rows need 21,640
    // bytes and 21,630 are there; a step of 2000 is shorter than a row.
    EXPECT_QK_X(surface.SetUpByDepth(721, 10, 24, bits, 2163, MemoryMode::Use), msg::kSurfaceUnimplemented);
    EXPECT_QK_X(surface.SetUpByDepth(721, 10, 24, bits, 2164, MemoryMode::Use), msg::kInvalidSurfaceUse);
    EXPECT_QK_X(surface.SetUpByDepth(721, 10, 24, bits, 2000, MemoryMode::Copy), msg::kInvalidSurfaceUse);
    EXPECT_QK_X(surface.SetUpByDepth(721, 10, 24, bits, 2164, MemoryMode::Adopt), msg::kInvalidSurfaceUse);
    EXPECT_EQ(surface.GetRow(0), first_row) << "a refused set-up leaves the surface as it was";
    EXPECT_EQ(surface.GetWidth(), 4);

    surface.Unlock();
    EXPECT_FALSE(surface.IsLocked());
    surface.Lock();
    EXPECT_TRUE(surface.IsLocked());
}

TEST(Surface, AHeaderPadsItsRowsAndAnOwnedBufferIsKept) {
    // Three 24-bit pixels a row take 9 bytes, padded to 12 in a bitmap.
    const BitmapInfo header = BitmapInfo::For(3, 2, 24);
    // Two rows of 12, whose bytes hold their own offsets, so row 1 must start with the value 12.
    test::Bytes bits = Counting(24);
    const WinSurface surface(header, bits, MemoryMode::Copy);
    EXPECT_EQ(surface.GetRowStep(), 12);
    EXPECT_EQ(surface.GetRow(1)[0], 12);

    auto owned = std::make_unique<std::uint8_t[]>(64);
    // The address is noted before the move empties the pointer.
    std::uint8_t* address = owned.get();
    BaseSurface adopted;
    adopted.SetUp(4, 4, SurfaceFormat::Bgra32, std::move(owned), 64, 16);
    EXPECT_EQ(adopted.GetRow(0), address);
}

TEST(Surface, ItsDrawingViewIsItsOwnMemory) {
    test::Bytes memory(16 * 3);
    WinSurface surface(4, 3, SurfaceFormat::Bgrx32, memory, 16, MemoryMode::Use);
    WinPIPixmap* view = surface.AcquireBitmap();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPixelFormat(), PIPixmap::PixelFormatType::Bgrx32);
    view->SetRGB(2, 1, {7, 8, 9});
    // Row 2 of 16 bytes, column 1 of 4, and red as the third byte of a pixel.
    EXPECT_EQ(memory[2 * 16 + 4 + 2], 7);

    // A surface without alpha keeps its fourth byte opaque.
    WinPrimitives().Clear(surface, 0x00000000);
    for (std::size_t i = 0; i < memory.size(); ++i) EXPECT_EQ(memory[i], i % 4 == 3 ? 255 : 0) << i;
    surface.ReleaseBitmap();

    // Filled with 0xEE so that the zeros must come from Clear, here in the alpha byte too.
    test::Bytes other(16 * 3, 0xEE);
    WinSurface with_alpha(4, 3, SurfaceFormat::Bgra32, other, 16, MemoryMode::Use);
    WinPrimitives().Clear(with_alpha, 0);
    EXPECT_EQ(other, test::Bytes(48, 0));

    // A surface over a bitmap in place shares its rows.
    std::unique_ptr<Bitmap> bitmap = Bitmap::Create(5, 2, BitmapFormat::Rgb24);
    WinSurface over(*bitmap, MemoryMode::Use);
    EXPECT_EQ(over.GetRow(1), bitmap->Line(1));
    EXPECT_EQ(over.GetFormat(), SurfaceFormat::Bgr24);
}

class Blitter : public testing::Test {
protected:
    static constexpr int kWidth = 64, kHeight = 48;

    // ffmpeg writes the pixels top row first and without padding, 64 * 48 * 3 bytes, which fits
    // the step of kWidth * 3 used below.
    void SetUp() override {
        picture_ = test::CachedMedia("blitter_source.png", "-f lavfi -i testsrc2=s=64x48 -frames:v 1");
        pixels_ = test::FfmpegOutput(picture_, "-f rawvideo -pix_fmt bgr24");
    }

    /// What ImageMagick makes of the picture, as blue, green and red from the top line.
    test::Bytes ImageMagick(const std::string& operation) const {
        const std::string rgb =
            test::OutputOf("convert " + test::Quoted(picture_) + " " + operation + " -depth 8 bgr:-");
        return {rgb.begin(), rgb.end()};
    }

    std::string picture_;
    test::Bytes pixels_;
};

TEST_F(Blitter, TurnsExactlyAsImageMagickDoes) {
    WinSurface source(kWidth, kHeight, 24, pixels_, kWidth * 3, MemoryMode::Copy);
    for (const auto& [orientation, operation] : {std::pair(BlitOrientation::UpsideDown, "-flip"),
                                                 {BlitOrientation::QuarterClockwise, "-rotate 90"},
                                                 {BlitOrientation::HalfTurn, "-rotate 180"},
                                                 {BlitOrientation::QuarterCounterClockwise, "-rotate 270"}}) {
        // A quarter turn swaps the sides, 64 x 48 becoming 48 x 64.
        const bool turned = orientation == BlitOrientation::QuarterClockwise ||
                            orientation == BlitOrientation::QuarterCounterClockwise;
        const int width = turned ? kHeight : kWidth, height = turned ? kWidth : kHeight;
        WinSurface destination(width, height, 24, {}, 0, MemoryMode::Allocate);
        WinBlitter blitter;
        blitter.Blit(destination, source, PiRect({0, 0}, {width, height}), PiRect({0, 0}, {kWidth, kHeight}),
                     orientation, BlitQuality::HighQualityBicubic);
        // Blit takes the orientation and quality for one call and leaves the blitter at its
        // defaults.
        EXPECT_EQ(blitter.GetOrientation(), BlitOrientation::AsIs);
        EXPECT_EQ(blitter.GetQuality(), BlitQuality::Default);

        test::Bytes ours;
        // Going through GetRow leaves out any row padding and follows the destination's row order.
        for (int row = 0; row < height; ++row)
            ours.insert(ours.end(), destination.GetRow(row), destination.GetRow(row) + width * 3);
        EXPECT_EQ(ours, ImageMagick(operation)) << operation;
    }
}

TEST_F(Blitter, UpsideDownPutsTheBottomRowOnTop) {
    test::Bytes bits = Counting(4 * 2 * 4);
    WinSurface source(4, 2, 32, bits, 16, MemoryMode::Use);
    WinSurface destination(4, 2, 32, {}, 0, MemoryMode::Allocate);
    WinPrimitives().Clear(destination, 0);
    WinBlitter().Blit(destination, source, PiRect({0, 0}, {4, 2}), PiRect({0, 0}, {4, 2}),
                      BlitOrientation::UpsideDown, BlitQuality::HighQualityBicubic);
    // The source's pixels carry alpha, and laid over transparent black they stay as they are.
    EXPECT_TRUE(std::equal(source.GetRow(1), source.GetRow(1) + 16, destination.GetRow(0)));
    EXPECT_TRUE(std::equal(source.GetRow(0), source.GetRow(0) + 16, destination.GetRow(1)));
}

TEST_F(Blitter, MapsQualitiesToFilters) {
    WinPIPixmap pixmap(kInBitmap, 2, 2, 32);
    Graphics graphics(pixmap);
    WinBlitter blitter;
    for (const auto& [quality, mode] :
         {std::pair(BlitQuality::HighQualityBicubic, InterpolationMode::HighQualityBicubic),
          {BlitQuality::NearestNeighbor, InterpolationMode::NearestNeighbor},
          {BlitQuality::Low, InterpolationMode::LowQuality},
          {BlitQuality::Default, InterpolationMode::Default},
          {BlitQuality{9}, InterpolationMode::Default}}) {
        // A quality without a filter of its own, such as 9, falls back to Default.
        blitter.SetInterpolation(graphics, quality);
        EXPECT_EQ(graphics.GetInterpolationMode(), mode);
    }
}

}  // namespace
