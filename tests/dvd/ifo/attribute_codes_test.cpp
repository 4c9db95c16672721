/*
 * Checks how video and audio properties turn into attribute codes, and which values are refused at
 * which compliance level.
 */
#include "dvd/ifo/attribute_codes.h"

#include <gmock/gmock.h>

#include "core/errors/qk_x.h"

namespace {

using enum AssetComplianceLevel;

constexpr std::uint32_t kPal = 1;
constexpr std::uint32_t kNtsc = 2;

auto Fails(const char* text) { return testing::ThrowsMessage<QK_X>(testing::StrEq(text)); }

TEST(AttributeCodes, FollowTheFormat) {
    EXPECT_EQ(TVSystemCode(kPal), 1u);
    EXPECT_EQ(TVSystemCode(kNtsc), 0u);
    EXPECT_EQ(VideoAspectRatioCode(2, Strict), 3u);
    EXPECT_EQ(VideoAspectRatioCode(11, Strict), 0u);
    EXPECT_EQ(PictureResolutionCode(704, 480, kNtsc, Strict), 1u);
    EXPECT_EQ(PictureResolutionCode(352, 288, kPal, Strict), 3u);
    EXPECT_EQ(LPCMQuantizationCode(20), 1u);
    EXPECT_EQ(LPCMQuantizationCode(8), 15u);
}

// What a level lets through depends on the property. 352x288 with NTSC yields 7 under
// DefaultAspect and throws under Strict, while video type 0 throws even under DefaultAspect. An
// aspect ratio of 0 passes under DefaultAspect but throws under Relaxed.
TEST(AttributeCodes, OnlyARelaxedProjectGetsAwayWithOtherValues) {
    EXPECT_EQ(PictureResolutionCode(352, 288, kNtsc, DefaultAspect), 7u);
    EXPECT_THAT([] { PictureResolutionCode(352, 288, kNtsc, Strict); }, Fails("Illegal picture resolution."));
    EXPECT_THAT([] { PictureResolutionCode(720, 480, 0, DefaultAspect); }, Fails("Illegal Video type."));
    EXPECT_EQ(VideoAspectRatioCode(0, DefaultAspect), 0u);
    EXPECT_THAT([] { VideoAspectRatioCode(0, Relaxed); }, Fails("Illegal Video Still aspect ratio."));
}

}  // namespace
