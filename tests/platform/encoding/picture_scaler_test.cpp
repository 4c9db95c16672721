/*
 * Opens scalers by two picture sizes and a depth, and checks what comes back. A refusal gives
 * BadSettings and a null scaler; an accepted request gives a scaler whose Scale reads one
 * caller-owned picture and writes another, each described by its top row, row step and sides.
 */
#include "platform/encoding/picture_scaler.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform::encoding;

struct ScalerSizes {
    int from_width, from_height, to_width, to_height;
};

// A side that the library takes not would leave the scaler at its own default size, and a scale would read
// or write past the caller's rows.
TEST(PictureScaler, RefusesASideThatTheLibraryTakesNot) {
    // Each case spoils one side and leaves the other three usable, so a check missing for a single
    // side shows up.
    for (const ScalerSizes sizes :
         {ScalerSizes{0, 16, 8, 8}, ScalerSizes{16, 0, 8, 8}, ScalerSizes{16, 16, 0, 8},
          ScalerSizes{16, 16, 8, 0}, ScalerSizes{-4, 16, 8, 8}}) {
        for (const int depth : {24, kPlanarDepth}) {
            const OpenedPictureScaler opened = OpenPictureScaler(sizes.from_width, sizes.from_height,
                                                                 sizes.to_width, sizes.to_height, depth);
            EXPECT_EQ(opened.status, EncodeStatus::BadSettings)
                << sizes.from_width << "x" << sizes.from_height << " to " << sizes.to_width << "x"
                << sizes.to_height << " at " << depth << " bits";
            EXPECT_EQ(opened.scaler, nullptr);
        }
    }
}

TEST(PictureScaler, ScalesAPictureOfSidesItTakes) {
    const OpenedPictureScaler opened = OpenPictureScaler(16, 16, 8, 8, 24);
    ASSERT_EQ(opened.status, EncodeStatus::Ok);
    std::vector<std::uint8_t> from(16 * 16 * 3, 200), to(8 * 8 * 3, 0);
    const PictureRows source{.top_row = from.data(), .row_step = 16 * 3, .width = 16, .height = 16};
    const PictureRows target{.top_row = to.data(), .row_step = 8 * 3, .width = 8, .height = 8};
    ASSERT_EQ(opened.scaler->Scale(source, target), EncodeStatus::Ok);
    // An even picture stays even when scaled, so each byte should still be 200; the 1 leaves room
    // for rounding.
    for (const std::uint8_t value : to) EXPECT_NEAR(value, 200, 1);
}

}  // namespace
