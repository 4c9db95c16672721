/*
 * Checks the key facts read from the start of a video: rate family, timecode, television system,
 * shape and whether it is a still. Encoded media cover MPEG-2 and a multiplex, while a patched
 * one-picture MPEG-1 sequence covers the frame rate codes one by one. The resulting info is also
 * carried over into a session's stream info, where the exact rate and the source timecode must
 * survive. A last test looks only at the order of sequence and GOP headers.
 */
#include "mpegparse/key_info.h"

#include <gtest/gtest.h>

#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/fixtures.h"
#include "mpegparse/session_tree.h"
#include "support/errors.h"

using namespace test;

namespace {

TEST(KeyInfo, ReadsADropFrameTimecodeAndTellsAStill) {
    const CapturedDiagnostics quiet;
    const tKeyRawMPEGInfo info = GetKeyInfoFromMPEGFile(CachedMedia(
        "key_still.m2v",
        "-f lavfi -i testsrc=s=64x48:r=30000/1001 -frames:v 1 -aspect 16:9 -timecode '00:10:00;00'"));
    EXPECT_EQ(info.tcFormat, TC_2997_DF);
    // Ten minutes of drop-frame timecode skip two numbers in nine of the ten minutes: 18000 - 18 =
    // 17982 frames. The result is twice that, so the count here is in fields.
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

    // The same bytes that the multiplex reader accepts are refused by the elementary one with a
    // status of their own, so a caller can tell a multiplex from broken data. Nine zero bytes are
    // malformed even for the multiplex reader.
    EXPECT_QK_X(GetKeyInfoFromElemMPEG(*StreamOf(input)), mpeg_status::kMultiplexed);
    EXPECT_QK_X(GetKeyInfoFromMuxedMPEG(*StreamOf(Bytes(9))), mpeg_status::kMalformed);
}

// An MPEG-1 sequence of one I picture at the frame rate of `rate_code`, its GOP timecode 00:00:01:00, which
// outside the 25 Hz family is read as 29.97 Hz timecode.
Bytes OnePictureAt(std::uint8_t rate_code, bool drop_frame) {
    Bytes bytes = FromHex("000001B3 1601 2013 FFFFE018  000001B8 00082040  00000100 004FFFF8 00000101 12");
    // The rate code is the low half of byte 7, under an aspect code of 1. Byte 16 is the first
    // after the GOP start code, and its top bit is the drop-frame flag.
    bytes[7] = 0x10 | rate_code;
    bytes[16] |= drop_frame ? 0x80 : 0;
    return bytes;
}

TEST(KeyInfo, SortsRatesIntoFamiliesAndKeepsFastRatesWhole) {
    // The drop-frame flag has no effect in the 25 Hz family. Codes 6, 7 and 8 share a family with
    // the rate half as fast, but the stream info must still report 50, 59.94 and 60.
    const struct {
        std::uint8_t rate_code;
        bool drop_frame;
        FrameRateFamily family;
        TimecodeMode tc_format;
        eVideoFormatType tv_system;
        double frame_rate;
    } cases[] = {
        {3, true, FrameRateFamily::Fps25, TC_PAL, eVideoFormatType::PAL, 25},
        {6, false, FrameRateFamily::Fps25, TC_PAL, eVideoFormatType::PAL, 50},
        {4, false, FrameRateFamily::Fps29_97, TC_2997_NDF, eVideoFormatType::NTSC, 30 / 1.001},
        {7, true, FrameRateFamily::Fps29_97, TC_2997_DF, eVideoFormatType::NTSC, 60 / 1.001},
        {5, true, FrameRateFamily::Fps30, TC_30_DF, eVideoFormatType::NTSC, 30},
        {8, false, FrameRateFamily::Fps30, TC_30_NDF, eVideoFormatType::NTSC, 60},
        {2, false, FrameRateFamily::Fps24, TC_24, eVideoFormatType::NTSC, 24},
    };
    for (const auto& [rate_code, drop_frame, family, tc_format, tv_system, frame_rate] : cases) {
        // A new tree for each case keeps the count of source timecodes at one.
        const SessionTree tree;
        const tKeyRawMPEGInfo info = GetKeyInfoFromMPEG(*StreamOf(OnePictureAt(rate_code, drop_frame)));
        EXPECT_EQ(info.frameRateCode, family) << int{rate_code};
        EXPECT_EQ(info.tcFormat, tc_format) << int{rate_code};
        EXPECT_EQ(info.tvSystem, tv_system) << int{rate_code};
        // One second of timecode is 30 frames at 30/1.001 Hz, which last 1.001 s. This holds for
        // 24 Hz video too.
        const double start_time = tv_system == eVideoFormatType::PAL ? 1.0 : 1.001;
        EXPECT_DOUBLE_EQ(info.startTime.GetSeconds(), start_time) << int{rate_code};
        EXPECT_EQ(info.mpegType, eMPEGType::MPEG1);
        EXPECT_FALSE(info.progressiveSequence || info.firstPicture.coding_extension.present);
        EXPECT_TRUE(info.singlePicture);

        const Stream::StreamInfoEditor stream_info = tree.session.NewStreamFile(1).GetStreamInfoEditor();
        Stream::KeyRawMPEGInfoToStreamInfo(info, stream_info);
        EXPECT_NEAR(stream_info.GetFrameRate(), frame_rate, 1e-9) << int{rate_code};
        ASSERT_EQ(stream_info.GetSourceTimecodes().Size(), 1);
        EXPECT_EQ(stream_info.GetSourceTimecodes()[0].GetTCMode(), tc_format);
        EXPECT_DOUBLE_EQ(stream_info.GetSourceTimecodes()[0].GetTCTime(), start_time);
    }

    const CapturedDiagnostics diagnostics;
    // Rate code 1 is the one that is refused, and the message must name the rate.
    EXPECT_THROW(GetKeyInfoFromMPEG(*StreamOf(OnePictureAt(1, false))), QK_X);
    EXPECT_NE(diagnostics.Text().find("GetKeyInfoFromMPEG frame rate 23.976000 is not supported.\n"),
              std::string::npos);
}

TEST(KeyInfo, SeesAGOPWithoutASequenceHeader) {
    // The GOP that opens the stream is not held against it, so a lone GOP gives true. Only a later
    // GOP needs a sequence header between it and the one before.
    const std::pair<const char*, bool> cases[] = {{"000001B8 11 00000100 11 000001B3 11 000001B8 11", true},
                                                  {"000001B8 11 00000100 11 000001B8 11", false},
                                                  {"000001B8 11 00000100 11", true}};
    for (const auto& [hex, expected] : cases)
        EXPECT_EQ(MPEGDecodeUtils::SeqHdrBeforeGOPHdr_Elem(*StreamOf(FromHex(hex))), expected) << hex;
}

}  // namespace
