/*
 * Checks the numeric codes chosen for TV system, aspect ratio, picture resolution and LPCM word
 * size. For a resolution or aspect ratio that has no code, the last argument decides between a
 * fallback code and an exception.
 */
#include "build/ifo/attribute_codes.h"

#include <gmock/gmock.h>

#include "core/errors/qk_x.h"

namespace {

constexpr std::uint32_t kPal = 1;
constexpr std::uint32_t kNtsc = 2;

auto Fails(const char* text) { return testing::ThrowsMessage<QK_X>(testing::StrEq(text)); }

TEST(AttributeCodes, FollowTheFormat) {
    EXPECT_EQ(TVSystemCode(kPal), 1u);
    EXPECT_EQ(TVSystemCode(kNtsc), 0u);
    EXPECT_EQ(VideoAspectRatioCode(2, 0), 3u);
    EXPECT_EQ(VideoAspectRatioCode(11, 0), 0u);
    EXPECT_EQ(PictureResolutionCode(704, 480, kNtsc, 0), 1u);
    EXPECT_EQ(PictureResolutionCode(352, 288, kPal, 0), 3u);
    EXPECT_EQ(LPCMQuantizationCode(20), 1u);
    EXPECT_EQ(LPCMQuantizationCode(8), 15u);
}

TEST(AttributeCodes, OnlyARelaxedProjectGetsAwayWithOtherValues) {
    EXPECT_EQ(PictureResolutionCode(352, 288, kNtsc, 1), 7u);
    EXPECT_THAT([] { PictureResolutionCode(352, 288, kNtsc, 0); }, Fails("Illegal picture resolution."));
    // Relaxing the check on resolutions does not excuse a video type of 0, which is neither kPal
    // nor kNtsc.
    EXPECT_THAT([] { PictureResolutionCode(720, 480, 0, 1); }, Fails("Illegal Video type."));
    EXPECT_EQ(VideoAspectRatioCode(0, 1), 0u);
    EXPECT_THAT([] { VideoAspectRatioCode(0, 3); }, Fails("Illegal Video Still aspect ratio."));
}

}  // namespace
