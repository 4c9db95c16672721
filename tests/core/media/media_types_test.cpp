/*
 * Checks how track keys compare and which PCM modes are legal, with the size and duration of their
 * access units.
 */
#include <gtest/gtest.h>

#include "core/media/pcm_coding_mode.h"
#include "core/media/track_type.h"

namespace {

using enum TrackType;

TEST(TrackKey, AudioMatchesEveryCodingButCodingsStayDistinct) {
    // Audio acts as a wildcard for the coding, so against it only the number counts; between two
    // codings the type is compared before the number.
    EXPECT_EQ((TrackKey{Audio, 1}), (TrackKey{DTS, 1}));
    EXPECT_LT((TrackKey{AC3, 1}), (TrackKey{MPA, 0}));
    EXPECT_LT((TrackKey{DTS, 0}), (TrackKey{Audio, 1}));
    EXPECT_LT((TrackKey{Video, 0}), (TrackKey{AC3, 0}));
    EXPECT_EQ(ToString({AC3, 2}) + ToString({Video, 0}), "AC3#2Video");
}

PCMCodingMode Mode(TrackType type, std::uint32_t assignment, int front, int rest, int bits,
                   std::uint32_t rate) {
    PCMCodingMode mode(type, assignment);
    // Both groups get the same bits and rate, even if the second has no channels.
    for (const int group : {1, 2}) {
        mode.SetChannels(group == 1 ? front : rest, group);
        mode.SetBits(bits, group);
        mode.SetRate(rate, group);
    }
    return mode;
}

TEST(PCMCodingMode, NamesTheFirstBrokenRule) {
    using enum PCMCodingMode::Legality;
    // Eight channels of 16 bits at 48 kHz make 6,144,000 bits a second and pass; 20 bits make
    // 7,680,000 and do not. Three channels at 192 kHz report Channels, not a later rule.
    const std::pair<PCMCodingMode, PCMCodingMode::Legality> cases[] = {
        {Mode(PCM, 1, 8, 0, 16, 48000), Legal},          {Mode(PCM, 1, 8, 0, 20, 48000), BitRate},
        {Mode(PCM, 1, 2, 0, 16, 44100), SamplingRate},   {Mode(PCM, 1, 2, 0, 8, 48000), BitResolution},
        {Mode(A_PCM48, 1, 2, 0, 24, 192000), Legal},     {Mode(A_PCM48, 2, 2, 1, 24, 192000), Channels},
        {Mode(A_PCM48, 3, 2, 1, 16, 48000), CodingMode}, {Mode(A_PCM48, 12, 2, 4, 24, 88200), BitRate},
        {Mode(MLP48, 12, 2, 4, 24, 96000), Legal},       {Mode(AC3, 1, 2, 0, 16, 48000), AudioType},
    };
    for (const auto& [mode, legality] : cases) EXPECT_EQ(mode.Check(), legality) << mode.GetBitRate();
    EXPECT_THROW(Mode(PCM, 1, 2, 0, 16, 44100).Validate(), std::runtime_error);
}

TEST(PCMCodingMode, SizesItsAccessUnits) {
    // 80 samples of two 16-bit channels take 320 bytes and last 1/600 second. As 2,205,000 units,
    // that means 1,323,000,000 units a second, on which 40 samples at 44.1 kHz last exactly
    // 1,200,000.
    EXPECT_EQ(Mode(PCM, 1, 2, 0, 16, 48000).GetAUBytes(), 320);
    EXPECT_EQ(Mode(PCM, 1, 2, 0, 16, 48000).GetAUDuration(), 2'205'000);
    EXPECT_EQ(Mode(A_PCM48, 1, 2, 0, 16, 44100).GetAUBytes(), 160);
    EXPECT_EQ(Mode(A_PCM48, 1, 2, 0, 16, 44100).GetAUDuration(), 1'200'000);
    EXPECT_THROW(PCMCodingMode().GetAUBytes(), std::runtime_error);
}

}  // namespace
