/*
 * Tests WinFastCachePixmap, which is made from an area of a source and a target pixmap, and then
 * draws that area at a chosen place, blending by alpha.
 */
#include "surfaces/fast_cache_pixmap.h"

#include <gtest/gtest.h>

#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "support/errors.h"
#include "support/files.h"

namespace {

TEST(FastCachePixmap, DrawsItsAreaAtEveryPlaceAlike) {
    test::Bytes noise = test::RandomBytes(200 * 3 * 100);
    WinPIPixmap source(kInBitmap, 200, 100, 24, noise);
    WinPIPixmap target(kInBitmap, 300, 200, 24);
    WinFastCachePixmap cached(&source, PiRect({16, 8}, {100, 50}), &target);

    cached.Draw(&target, {0, 0});
    cached.Draw(&target, {150, 100});
    for (const auto& [x, y] : {std::pair(0, 0), {99, 49}, {50, 20}}) {
        // GetRGB takes the row first, while PiRect starts with x, hence 8 + y before 16 + x.
        const PixelColor expected = source.GetRGB(8 + y, 16 + x);
        EXPECT_EQ(target.GetRGB(y, x), expected) << x << "," << y;
        EXPECT_EQ(target.GetRGB(100 + y, 150 + x), expected) << x << "," << y;
    }
    EXPECT_EQ(target.GetRGB(50, 100), (PixelColor{})) << "nothing is drawn beyond 100 x 50";
    EXPECT_EQ(target.GetRGB(150, 250), (PixelColor{}));
}

TEST(FastCachePixmap, KeepsAlphaAndReportsWhatItCouldNotMake) {
    WinPIPixmap shade(kInBitmap, 2, 1, 32);
    {
        const PixLock lock(shade);
        shade.SetRGBA(0, 0, {0, 0, 0, 164});
    }
    WinPIPixmap grey(kInBitmap, 2, 1, 24);
    ASSERT_EQ(Graphics(grey).Clear(0xFFAFAFAF), GraphicsStatus::Ok);
    WinFastCachePixmap(shade.GetBitmap(), &grey).Draw(&grey, {0, 0});
    // Black at alpha 164 leaves 175 * (255 - 164) / 255 = 62.45 of the grey, cut to 62.
    EXPECT_EQ(grey.GetRGB(0, 0), (PixelColor{62, 62, 62}));
    EXPECT_EQ(grey.GetRGB(0, 1), (PixelColor{175, 175, 175}));

    // The area lies outside the 2 x 1 source, yet making the object does not throw; the error
    // comes from Draw.
    WinFastCachePixmap outside(&shade, PiRect({5, 5}, {2, 2}), &grey);
    EXPECT_QK_X(outside.Draw(&grey, {0, 0}), GraphicsStatus::InvalidParameter);
    WinPIPixmap plain(2, 1, 24);
    EXPECT_QK_X(WinFastCachePixmap(&shade, shade.GetBounds(), &grey).Draw(&plain, {0, 0}),
                GraphicsStatus::InvalidParameter);
}

}  // namespace
