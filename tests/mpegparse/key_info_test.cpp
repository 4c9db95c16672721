#include "mpegparse/key_info.h"

#include <gtest/gtest.h>

#include "mpegparse/fixtures.h"
#include "support/errors.h"

using namespace test;

namespace {

TEST(KeyInfo, ReadsADropFrameTimecodeAndTellsAStill) {
    const CapturedDiagnostics quiet;
    const tKeyRawMPEGInfo info = GetKeyInfoFromMPEGFile(CachedMedia(
        "key_still.m2v",
        "-f lavfi -i testsrc=s=64x48:r=30000/1001 -frames:v 1 -aspect 16:9 -timecode '00:10:00;00'"));
    EXPECT_EQ(info.tcFormat, TC_2997_DF);
    EXPECT_EQ(info.startTime.GetFrames(), 2 * 17'982);
    EXPECT_EQ(info.tvSystem, eVideoFormatType::NTSC);
    EXPECT_EQ(info.aspectRatio, eAspectRatioType::Wide);
    EXPECT_EQ(info.mpegType, eMPEGType::MPEG2);
    EXPECT_TRUE(info.singlePicture && info.HasTelevisionRate() && info.firstPicture.coding_extension.present);
}

TEST(KeyInfo, LooksIntoAProgramStreamOnlyWhenAskedTo) {
    const CapturedDiagnostics quiet;
    const Bytes input = ReadFile(VCDMultiplex());
    const MuxedKeyInfo info = GetKeyInfoFromMuxedMPEG(*StreamOf(input));
    ASSERT_TRUE(info.video && info.audio);
    EXPECT_EQ(info.video->mpegType, eMPEGType::MPEG1);
    EXPECT_EQ(info.video->height, 288);
    EXPECT_EQ(info.audio->bitRate, 224'000);
    EXPECT_EQ(info.audio->sampleRate, 44'100);
    EXPECT_EQ(info.audio->layer, M1ATypes::eMPEGAudioLayer::Layer2);

    EXPECT_QK_X(GetKeyInfoFromElemMPEG(*StreamOf(input)), mpeg_status::kMultiplexed);
    EXPECT_QK_X(GetKeyInfoFromMuxedMPEG(*StreamOf(Bytes(9))), mpeg_status::kMalformed);
}

TEST(KeyInfo, SeesAGOPWithoutASequenceHeader) {
    const std::pair<const char*, bool> cases[] = {{"000001B8 11 00000100 11 000001B3 11 000001B8 11", true},
                                                  {"000001B8 11 00000100 11 000001B8 11", false},
                                                  {"000001B8 11 00000100 11", true}};
    for (const auto& [hex, expected] : cases)
        EXPECT_EQ(MPEGDecodeUtils::SeqHdrBeforeGOPHdr_Elem(*StreamOf(FromHex(hex))), expected) << hex;
}

}  // namespace
