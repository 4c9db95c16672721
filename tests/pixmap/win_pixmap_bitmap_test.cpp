/*
 * Checks pixmaps kept in bitmap storage, which can borrow the caller's memory and be drawn on
 * through a shared Graphics context. PixLock guards direct access to rows and bytes, and
 * GraphicsUse holds the context for as long as a use is alive. Results are read back as colours,
 * or as blue, green, red and alpha bytes from the top line, to compare pictures whatever their row
 * order. Several tests also set this storage against the plain one, where borrowing and drawing
 * contexts are refused.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"

namespace {

constexpr std::int32_t kInvalidPixelFormat = 2000;

// Holds the lock for the one read. GetRGBA raises an error at 24 bits, so this helper suits the
// 32-bit pictures it is given here.
PixelColor At(const PIPixmap& pixmap, int x, int y) {
    const PixLock lock(pixmap);
    return pixmap.GetRGBA(pixmap.RowOfLine(y), x);
}

/// Blue, green, red and alpha of each pixel from the top line, as ffmpeg's "bgra" lists them.
test::Bytes BgraFromTop(const PIPixmap& pixmap) {
    test::Bytes bytes;
    for (int y = 0; y < pixmap.GetHeight(); ++y) {
        for (int x = 0; x < pixmap.GetWidth(); ++x) {
            const PixelColor color = At(pixmap, x, y);
            bytes.insert(bytes.end(), {color.blue, color.green, color.red, color.alpha});
        }
    }
    return bytes;
}

class BitmapStorage : public testing::Test {
protected:
    test::CapturedDiagnostics quiet_;
    test::TempDir folder_;
};

TEST_F(BitmapStorage, WrapsBottomFirstMemoryUpright) {
    constexpr int kWidth = 720, kHeight = 480, kStride = 4 * kWidth;
    // The caller's memory holds the picture bottom line first: line y of the picture is memory row 479 - y.
    test::Bytes bits = test::RandomBytes(std::size_t{kStride} * kHeight);
    WinPIPixmap wrapped(kInBitmap, kWidth, kHeight, 32, bits, true, true);

    EXPECT_TRUE(wrapped.TopRowFirst());
    {
        const PixLock lock(wrapped);
        // Row 0 is the top line, which is the last row in memory, 479 * 2880 bytes into the
        // buffer.
        EXPECT_EQ(wrapped.GetScanLine(0), bits.data() + std::ptrdiff_t{kHeight - 1} * kStride);
        EXPECT_EQ(wrapped.GetScanLine(kHeight), nullptr);
    }
    const std::uint8_t* top_left = &bits[std::size_t{kHeight - 1} * kStride];
    EXPECT_EQ(At(wrapped, 0, 0), LoadBgra(top_left));

    const std::string path = folder_ / "wrapped.bmp";
    ASSERT_TRUE(wrapped.WritePIPixmap(FileSpec(path)));
    // Ffmpeg decodes the written file, which shows that the wrapped picture is saved the right way
    // up.
    EXPECT_EQ(test::FfmpegOutput(path, "-f rawvideo -pix_fmt bgra"), BgraFromTop(wrapped));

    // Without `use_bits` the pixmap keeps a copy of its own.
    WinPIPixmap copied(kInBitmap, kWidth, kHeight, 32, bits, false, true);
    const test::Bytes before = BgraFromTop(copied);
    // Clearing the caller's memory tells the two apart: the wrapped pixmap changes with it and the
    // copy does not.
    bits.assign(bits.size(), 0);
    EXPECT_EQ(BgraFromTop(copied), before);
    EXPECT_NE(BgraFromTop(wrapped), before);
}

TEST_F(BitmapStorage, RowsAndBytesNeedTheLockButColoursDoNot) {
    WinPIPixmap pixmap(kInBitmap, 4, 3, 24);
    EXPECT_QK_X(pixmap.GetScanLine(0), QK_X::kAssertionCode);
    EXPECT_QK_X(pixmap.R(0, 0), QK_X::kAssertionCode);
    // Without the lock GetPixels answers null, where the row and channel accessors raise an error.
    EXPECT_EQ(pixmap.GetPixels(), nullptr);

    pixmap.SetRGB(0, 0, {1, 2, 3});
    EXPECT_EQ(pixmap.GetRGB(0, 0), (PixelColor{1, 2, 3}));
    const PixLock lock(pixmap);
    EXPECT_EQ(pixmap.R(0, 0), 1);
    // Bytes lie in blue, green, red order, so red is at offset 2.
    EXPECT_EQ(&pixmap.R(0, 0), pixmap.GetScanLine(0) + 2);
    // The lock is held by now, so these failures come from the format: 24 bits have no alpha.
    EXPECT_QK_X(pixmap.A(0, 0), kInvalidPixelFormat);
    EXPECT_QK_X(pixmap.GetRGBA(0, 0), kInvalidPixelFormat);
}

TEST_F(BitmapStorage, DepthsAndFormats) {
    using enum PIPixmap::PixelFormatType;
    // The formats with an alpha channel, at 16 and 32 bits, are the ones that blend when drawn.
    for (const auto& [depth, format, blends] : {std::tuple(1, Indexed1, false),
                                                {4, Indexed4, false},
                                                {8, Indexed8, false},
                                                {16, Argb1555, true},
                                                {24, Bgr24, false},
                                                {32, Bgra32, true}}) {
        const WinPIPixmap pixmap(kInBitmap, 5, 2, depth);
        EXPECT_EQ(pixmap.GetDepth(), depth);
        EXPECT_EQ(pixmap.GetPixelFormat(), format);
        EXPECT_EQ(pixmap.BlendsWhenDrawn(), blends);
        EXPECT_FALSE(pixmap.TopRowFirst());
    }
    // A depth of 12 is refused here, whereas plain storage rounds it up to 16.
    EXPECT_QK_X(WinPIPixmap(kInBitmap, 5, 2, 12), QK_X::kAssertionCode);
    WinPIPixmap kept(kInBitmap, 5, 2, 24);
    // A 5 x 2 picture of 24 bits needs two rows of 16 bytes, so 10 bytes are too few.
    test::Bytes short_bits(10);
    EXPECT_QK_X(kept.Allocate(5, 2, 12), QK_X::kAssertionCode);
    EXPECT_QK_X(WinPIPixmap(kInBitmap, 5, 2, 24, short_bits), QK_X::kAssertionCode);
    EXPECT_EQ(kept.GetDepth(), 24) << "a refused picture leaves the pixmap as it was";
    EXPECT_EQ(WinPIPixmap(kInBitmap, 5, 2, nullptr).GetDepth(), 32);

    // The 32-bit layout without alpha, which only a header names, reads its fourth byte as opaque.
    BitmapInfo header = BitmapInfo::For(2, 1, 32);
    test::Bytes bits = {1, 2, 3, 0, 4, 5, 6, 7};
    const WinPIPixmap wrapped(kInBitmap, header, bits, true);
    EXPECT_EQ(wrapped.GetPixelFormat(), Bgrx32);
    EXPECT_FALSE(wrapped.BlendsWhenDrawn());
    // The second pixel is stored as 4, 5, 6, 7. Its fourth byte reads as 255 and not 7, since this
    // format has no alpha.
    EXPECT_EQ(At(wrapped, 1, 0), (PixelColor{6, 5, 4, 255}));
}

TEST_F(BitmapStorage, AnEmptyPixmapDrawsAndTakesNothing) {
    // A zero width leaves no bitmap behind, and the width and flat form come out empty too.
    WinPIPixmap empty(kInBitmap, 0, 480, 32);
    EXPECT_EQ(empty.GetBitmap(), nullptr);
    EXPECT_EQ(empty.GetWidth(), 0);
    WinPIPixmap target(kInBitmap, 4, 4, 24);
    target.SetRGB(1, 1, {9, 9, 9});
    // Stretching from and into the empty pixmap must both be harmless: no exception, and the
    // target keeps its pixel.
    target.StretchBits(empty, target.GetBounds(), {0, 0, 0, 480});
    empty.StretchBits(target, {0, 0, 0, 480}, target.GetBounds());
    EXPECT_EQ(target.GetRGB(1, 1), (PixelColor{9, 9, 9}));
    EXPECT_TRUE(empty.ExportFlat().empty());
}

TEST_F(BitmapStorage, ExportsBottomLineFirstAndImportsExactly) {
    WinPIPixmap small(kInBitmap, 3, 1, 24);
    small.SetRGB(0, 0, {1, 2, 3});
    const std::vector<std::uint8_t> packed = small.ExportPackDIB();
    // Three pixels take 9 bytes, padded to 12, after a 40-byte header.
    ASSERT_EQ(packed.size(), 40U + 12);
    EXPECT_EQ(test::Bytes(packed.begin() + 40, packed.begin() + 43), (test::Bytes{3, 2, 1}));

    // Alpha, and a colour under no alpha, come back from the flat form as they were.
    WinPIPixmap picture(kInBitmap, 3, 2, 32);
    {
        const PixLock lock(picture);
        // The colour under zero alpha must survive too, which would fail if colours were
        // multiplied by alpha on the way.
        picture.SetRGBA(0, 0, {10, 20, 30, 0});
        picture.SetRGBA(1, 2, {40, 50, 60, 128});
    }
    WinPIPixmap again{kInBitmap};
    again.ImportFlat(picture.ExportFlat());
    EXPECT_EQ(BgraFromTop(again), BgraFromTop(picture));
}

TEST_F(BitmapStorage, DrawsWithTheQualityAskedAndKeepsItsOwn) {
    WinPIPixmap source(kInBitmap, 2, 1, 24);
    source.SetRGB(0, 1, {200, 200, 200});
    WinPIPixmap target(kInBitmap, 8, 1, 24);
    target.StretchBitsInterpolated(source, target.GetBounds(), source.GetBounds(),
                                   PIPixmap::PITransferMode::Copy, InterpolationQuality::NearestNeighbor);
    // The quality passed to the call applies to that draw alone and is not stored in the target.
    EXPECT_EQ(target.GetInterpolationQuality(), InterpolationQuality::Default);
    // At a fourfold enlargement, columns 0 to 3 repeat the black pixel and columns 4 to 7 the grey
    // one.
    EXPECT_EQ(target.GetRGB(0, 3), (PixelColor{}));
    EXPECT_EQ(target.GetRGB(0, 4), (PixelColor{200, 200, 200}));

    target.StretchBitsInterpolated(source, target.GetBounds(), source.GetBounds(),
                                   PIPixmap::PITransferMode::Copy, InterpolationQuality::HighQualityBicubic);
    // Column 3 lies next to the border between the two pixels, so smoothing must give a level
    // strictly between 0 and 200.
    const std::uint8_t level = target.GetRGB(0, 3).red;
    EXPECT_GT(level, 0);
    EXPECT_LT(level, 200);
}

TEST_F(BitmapStorage, LaysAPictureWithAlphaOverAnother) {
    WinPIPixmap background(kInBitmap, 2, 1, 24);
    ASSERT_EQ(Graphics(background).Clear(0xFFAFAFAF), GraphicsStatus::Ok);
    WinPIPixmap shade(kInBitmap, 2, 1, 32);
    {
        const PixLock lock(shade);
        shade.SetRGBA(0, 0, {0, 0, 0, 164});
        shade.SetRGBA(0, 1, {0, 0, 0, 0});
    }
    background.StretchBits(shade, background.GetBounds(), shade.GetBounds());
    // The background is 0xAF = 175. Black with alpha 164 leaves 175 * (255 - 164) / 255 = 62.45,
    // stored as 62, and zero alpha leaves 175.
    EXPECT_EQ(background.GetRGB(0, 0), (PixelColor{62, 62, 62}));
    EXPECT_EQ(background.GetRGB(0, 1), (PixelColor{175, 175, 175}));
}

TEST_F(BitmapStorage, IndexedPixmapsMatchTheirPalette) {
    WinPIPixmap indexed(kInBitmap, 3, 1, 8);
    EXPECT_EQ(indexed.GetColorTableEntryCount(), 256U);
    EXPECT_TRUE(indexed.SetColorTableEntry(0, {0, 0, 0}));
    EXPECT_TRUE(indexed.SetColorTableEntry(7, {250, 10, 10}));
    // A 24-bit pixmap has no colour table, so the call returns false.
    EXPECT_FALSE(WinPIPixmap(kInBitmap, 1, 1, 24).SetColorTableEntry(0, {}));
    // This colour is not in the table. The pixel stores the index of the nearest entry, and
    // reading it returns that entry's colour, not the one set.
    indexed.SetRGB(0, 2, {240, 0, 0});
    const PixLock lock(indexed);
    EXPECT_EQ(indexed.GetIndex(0, 2), 7);
    EXPECT_EQ(indexed.GetRGB(0, 2), (PixelColor{250, 10, 10}));
}

TEST_F(BitmapStorage, PackedIndexesAreReadAndWrittenInTheirOwnBitsOfTheRow) {
    for (const int depth : {1, 4, 8}) {
        SCOPED_TRACE(depth);
        // With 9 columns, column 8 starts a new byte at depths 1 and 4, while column 7 fills the
        // last bits of the byte before.
        WinPIPixmap indexed(kInBitmap, 9, 2, depth);
        // The highest index of the depth: 1, 15 or 255.
        const std::uint8_t last = static_cast<std::uint8_t>((1U << depth) - 1);
        ASSERT_TRUE(indexed.SetColorTableEntry(last, {200, 100, 50}));
        ASSERT_TRUE(indexed.SetColorTableEntry(0, {0, 0, 0}));
        const PixLock lock(indexed);
        indexed.SetIndex(1, 8, last);
        // Writing the neighbour second checks that it leaves the bits of column 8 alone.
        indexed.SetIndex(1, 7, 0);
        EXPECT_EQ(indexed.GetIndex(1, 8), last);
        EXPECT_EQ(indexed.GetIndex(1, 7), 0);
        EXPECT_EQ(indexed.GetIndex(0, 8), 0);
        EXPECT_EQ(indexed.ColorTableFindIndex({190, 100, 60}), last);
        EXPECT_EQ(indexed.ColorTableFindIndex({0, 0, 0}), 0);
        EXPECT_QK_X(indexed.GetIndex(1, 9), QK_X::kAssertionCode);
        EXPECT_QK_X(indexed.SetIndex(2, 0, 0), QK_X::kAssertionCode);
    }
    WinPIPixmap rgb(kInBitmap, 1, 1, 24);
    // The lock is taken so that the failure below is due to the format and not to a missing lock.
    const PixLock lock(rgb);
    EXPECT_QK_X(rgb.GetIndex(0, 0), kInvalidPixelFormat);
    // Without a table the search answers 0 and raises nothing.
    EXPECT_EQ(rgb.ColorTableFindIndex({1, 2, 3}), 0);
}

TEST_F(BitmapStorage, TheDrawingContextIsSharedAndItsClipBoundsEveryDrawing) {
    WinPIPixmap pixmap(kInBitmap, 6, 4, 24);
    WinPIPixmap red(kInBitmap, 6, 4, 24);
    ASSERT_EQ(Graphics(red).Clear(0xFFFF0000), GraphicsStatus::Ok);
    {
        const GraphicsUse first(pixmap);
        const GraphicsUse second(pixmap);
        // Both uses lead to the same Graphics object, so a clip set through one also limits the
        // other.
        EXPECT_EQ(&*first, &*second);
        first->SetClip(PiRect({2, 1}, {3, 2}));
        ASSERT_EQ(first->Clear(0xFFFFFFFF), GraphicsStatus::Ok);
        ASSERT_EQ(second->DrawImage(red, PiPoint{0, 0}), GraphicsStatus::Ok);

        EXPECT_EQ(second->GetHDC(), &pixmap);
        // The handle given out through `second` has not been returned, so asking the shared
        // context again yields null and the busy status.
        EXPECT_EQ(first->GetHDC(), nullptr);
        EXPECT_EQ(first->GetLastStatus(), GraphicsStatus::ObjectBusy);
    }

    int painted = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) painted += pixmap.GetRGB(y, x) == PixelColor{255, 0, 0};
    }
    // The clip starts at (2, 1) and is 3 x 2, so 6 of the 24 pixels turn red. The white clear
    // before it is fully covered.
    EXPECT_EQ(painted, 6);
    EXPECT_EQ(pixmap.GetRGB(0, 0), (PixelColor{}));
}

TEST_F(BitmapStorage, AUseLeftByAThrowGivesTheDrawingContextBack) {
    WinPIPixmap pixmap(kInBitmap, 6, 4, 24);
    const auto clip_and_throw = [&] {
        const GraphicsUse use(pixmap);
        // A small clip is set before the throw, so a context that outlived its use would show up
        // in the clip bounds checked below.
        use->SetClip(PiRect({1, 1}, {1, 1}));
        throw std::runtime_error("drawing stopped");
    };
    EXPECT_THROW(clip_and_throw(), std::runtime_error);
    // The last use ended with the throw, so the next one starts a context of its own over the whole pixmap.
    const GraphicsUse next(pixmap);
    EXPECT_EQ(next->GetClipBounds(), pixmap.GetBounds());

    // A pixmap with bitmap storage but no picture cannot give a drawing context.
    EXPECT_QK_X(GraphicsUse(*std::make_unique<WinPIPixmap>(kInBitmap)), QK_X::kAssertionCode);
}

}  // namespace

// A copy, made or assigned, or a move, keeps the storage and the picture, and a copy owns its pixels.
TEST_F(BitmapStorage, CopiesAndMovesKeepTheStorage) {
    test::Bytes bits = test::RandomBytes(std::size_t{4} * 6 * 4);
    for (const bool in_bitmap : {false, true}) {
        SCOPED_TRACE(in_bitmap ? "bitmap" : "dib");
        const WinPIPixmap source =
            in_bitmap ? WinPIPixmap(kInBitmap, 6, 4, 32, bits, true) : WinPIPixmap(6, 4, 32, bits);
        const PixmapStorage storage = in_bitmap ? PixmapStorage::Bitmap : PixmapStorage::Dib;
        const test::Bytes picture = BgraFromTop(source);

        WinPIPixmap copy(source);
        WinPIPixmap assigned;
        // The target was created with plain storage, so assignment must replace the kind of
        // storage as well as the pixels.
        assigned = source;
        for (const WinPIPixmap* made : {&copy, &assigned}) {
            EXPECT_EQ(made->GetStorage(), storage);
            EXPECT_EQ(BgraFromTop(*made), picture);
        }
        bits[0] ^= 0xFF;  // The copies keep their own pixels, whatever the source borrows.
        EXPECT_EQ(BgraFromTop(copy), picture);
        // Flipping the same bits again restores the buffer, which the next round uses as well.
        bits[0] ^= 0xFF;

        const WinPIPixmap moved(std::move(copy));
        EXPECT_EQ(moved.GetStorage(), storage);
        EXPECT_EQ(BgraFromTop(moved), picture);
        // InBitmapStorage yields null for a pixmap in plain storage.
        EXPECT_EQ(InBitmapStorage(&moved) != nullptr, in_bitmap);
    }
}

TEST_F(BitmapStorage, OnlyABitmapBorrowsTheCallersRows) {
    test::Bytes bits(std::size_t{4} * 2 * 2);
    const BitmapInfo header = BitmapInfo::For(2, 2, 32);
    WinPIPixmap borrowing{kInBitmap};
    ASSERT_TRUE(borrowing.ConvertFromDIBInPlace(header, bits));
    // Writing to the caller's buffer after the conversion shows that the rows are borrowed and not
    // copied.
    bits[0] = 0x7F;
    EXPECT_EQ(At(borrowing, 0, 1).blue, 0x7F);  // A positive height holds the bottom line first.

    WinPIPixmap plain;
    EXPECT_QK_X(plain.ConvertFromDIBInPlace(header, bits), QK_X::kAssertionCode);
    // The refused conversion leaves the plain pixmap empty.
    EXPECT_EQ(plain.GetWidth(), 0);
    EXPECT_QK_X(GraphicsUse{plain}, QK_X::kAssertionCode);
}
