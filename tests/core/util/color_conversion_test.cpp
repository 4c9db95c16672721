/*
 * Compares the RGB conversion with ffmpeg's output for the eight pure colours, then pins the way
 * back, including results that must be clamped to 0..255.
 */
#include "core/util/color_conversion.h"

#include <gtest/gtest.h>

#include "support/media.h"

namespace {

using namespace ColorConversion;

TEST(ColorConversion, AgreesWithFfmpegOnTheCornersOfTheColourCube) {
    test::Bytes pixels;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner stand for red, green and blue, so corner 4 is pure red.
        for (const int bit : {4, 2, 1}) pixels.push_back(corner & bit ? 255 : 0);
    }
    const test::TempDir folder;
    test::WriteFile(folder / "corners.ppm", "P6 8 1 255\n" + std::string(pixels.begin(), pixels.end()));
    const test::Bytes planes = test::FfmpegOutput(folder / "corners.ppm", "-pix_fmt yuv444p -f rawvideo");
    ASSERT_EQ(planes.size(), pixels.size());

    for (std::size_t i = 0; i < 8; ++i) {
        // The planes follow each other as luma, Cb, Cr, eight bytes each.
        const LCrCb expected{.luma = planes[i], .cr = planes[16 + i], .cb = planes[8 + i]};
        EXPECT_EQ(RGBToLCrCb(pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]), expected) << i;
    }
    EXPECT_EQ(RGBToLCrCb(255, 0, 0), LCrCb(81, 240, 90));
}

TEST(ColorConversion, ClampsWhatLiesOutsideTheCube) {
    EXPECT_EQ(LCrCbToRGB(16, 128, 128), RGB(0, 0, 0));
    EXPECT_EQ(LCrCbToRGB(235, 128, 128), RGB(255, 255, 255));
    // Only red overflows here; green and blue land inside the range.
    EXPECT_EQ(LCrCbToRGB(255, 255, 0), RGB(255, 225, 20));
    EXPECT_EQ(RedFromSamples(16, 16), 0);
    EXPECT_EQ(GreenFromSamples(126, 100, 150), 121);
    EXPECT_EQ(BlueFromSamples(255, 255), 255);
}

}  // namespace
