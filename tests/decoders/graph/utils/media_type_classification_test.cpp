/*
 * Checks how a media type is sorted into a kind, which facts are read out of its format block, and
 * the bit rate that a made RGB type states. The table passes null for both outputs, so its rows
 * rest on the two GUIDs and the flag alone. The later tests attach a real format block and pass
 * owning pointers, which the classifier fills, replaces or leaves empty.
 */
#include "decoders/graph/utils/media_type_classification.h"

#include <limits>

#include <gtest/gtest.h>

#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/utils/graph_helpers.h"

namespace DirectShow {
namespace {

MediaType Type(const Guid& major, const Guid& subtype) {
    MediaType type;
    type.majorType = major;
    type.subtype = subtype;
    return type;
}

TEST(ClassifyMediaType, KnowsKindsByMajorTypeAndSubtype) {
    // The flag changes the answer only for some pairs: AC3 below the audio major type becomes
    // plain Audio, yet AC3 below MPEG2 PES stays AC3.
    struct Row {
        Guid major;
        Guid subtype;
        bool formats_only;
        MediaKindCode kind;
    };
    // The major type decides how a subtype is read. RGB32 is Video below the video type, while
    // RGB24 below the stream type is Unknown.
    const Row rows[] = {
        {MediaTypes::kVideo, Subtypes::kDVStandard, false, MediaKindCode::DV},
        {MediaTypes::kVideo, Subtypes::kDVStandard, true, MediaKindCode::Video},
        {MediaTypes::kVideo, Guid::FromFourCC(FileOrderFourCC("WMV2")), false,
         MediaKindCode::WindowsMediaVideo},
        {MediaTypes::kVideo, Subtypes::kRGB32, false, MediaKindCode::Video},
        {MediaTypes::kInterleaved, Subtypes::kPCM, true, MediaKindCode::DV},
        {MediaTypes::kStream, Subtypes::kAvi, false, MediaKindCode::AVI},
        {MediaTypes::kStream, Subtypes::kMPEG1SystemStream, false, MediaKindCode::MPEG1System},
        {MediaTypes::kStream, Subtypes::kRGB24, false, MediaKindCode::Unknown},
        {MediaTypes::kAudio, Subtypes::kDVDLPCMAudio, false, MediaKindCode::PCM},
        {MediaTypes::kAudio, Subtypes::kDolbyAC3, false, MediaKindCode::AC3},
        {MediaTypes::kAudio, Subtypes::kDolbyAC3, true, MediaKindCode::Audio},
        {MediaTypes::kMidi, Subtypes::kPCM, false, MediaKindCode::Audio},
        {MediaTypes::kMPEG2PES, Subtypes::kDolbyAC3, true, MediaKindCode::AC3},
        {MediaTypes::kMPEG2Pack, Subtypes::kPCM, false, MediaKindCode::Unknown},
        {Subtypes::kPCM, Subtypes::kPCM, false, MediaKindCode::Unknown},
    };
    for (const auto& row : rows) {
        const auto type = Type(row.major, row.subtype);
        EXPECT_EQ(ClassifyMediaType(&type, nullptr, nullptr, row.formats_only), row.kind)
            << row.major.ToString() << " " << row.subtype.ToString();
    }
    EXPECT_EQ(ClassifyMediaType(nullptr, nullptr, nullptr, false), MediaKindCode::Unknown);
}

TEST(ClassifyMediaType, ReadsVideoFactsFromEitherVideoInfoLayout) {
    VideoInfoHeader plain;
    plain.bitRate = 8'000'000;
    // Counted in units of 100 ns: 10,000,000 / 400,000 gives the 25 frames a second, and 0.04 s a
    // frame, expected below.
    plain.avgTimePerFrame = 400'000;
    plain.bitmap = {40, 720, -480, 1, 0, FileOrderFourCC("mpg2")};
    auto type = Type(MediaTypes::kVideo, Subtypes::kMPEG2Video);
    // The format type stays the same for both blocks of this test, so the layout has to be told
    // from the block itself.
    type.formatType = FormatTypes::kMPEG2Video;
    type.format = ToFormatBlock(plain);  // a plain header: its bitmap header's size, 40, lies at byte 48

    // Starts with a stale width, to show that facts from an earlier call do not survive.
    auto video = std::make_unique<VideoFormatInfo>();
    video->width = 1;
    EXPECT_EQ(ClassifyMediaType(&type, &video, nullptr, false), MediaKindCode::MPEG2Video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width, 720);
    EXPECT_EQ(video->height, -480);
    EXPECT_DOUBLE_EQ(video->frameRate, 25.0);
    EXPECT_DOUBLE_EQ(video->frameDuration, 0.04);
    EXPECT_EQ(video->bitRate, 8'000'000u);
    EXPECT_EQ(video->pictureAspect, 0u);

    VideoInfoHeader2 second;
    second.pictAspectRatioX = 16;
    second.pictAspectRatioY = 9;
    second.bitmap.width = 704;
    type.format = ToFormatBlock(second);
    EXPECT_EQ(ClassifyMediaType(&type, &video, nullptr, false), MediaKindCode::MPEG2Video);
    // The horizontal part lies in the upper 16 bits and the vertical part in the lower.
    EXPECT_EQ(video->pictureAspect, 16u << 16 | 9u);
    EXPECT_DOUBLE_EQ(video->frameRate, 0.0);  // no time per frame
    std::int32_t width = 0, height = 0;
    std::uint16_t bits = 0;
    DirectShowUtils::GetVideoDimensions(type, width, height, bits);
    EXPECT_EQ(width, 704);  // its bitmap header lies at byte 72
}

TEST(ClassifyMediaType, GivesEightTimesTheBytesASecondOfAWaveFormat) {
    auto type = MakePCMAudioType(2, 48'000, 16);
    std::unique_ptr<AudioFormatInfo> audio;
    std::unique_ptr<VideoFormatInfo> video;
    EXPECT_EQ(ClassifyMediaType(&type, &video, &audio, false), MediaKindCode::PCM);
    // Video facts were asked for, but an audio type yields none.
    EXPECT_EQ(video, nullptr);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->channels, 2u);
    EXPECT_EQ(audio->sampleRate, 48'000u);
    EXPECT_EQ(audio->bitsPerSample, 16u);
    // 48,000 samples x 2 channels x 2 bytes are 192,000 bytes a second, and eight times that is
    // 1,536,000 bits.
    EXPECT_EQ(audio->bitRate, 1'536'000u);

    // Not asked for, not made.
    EXPECT_EQ(ClassifyMediaType(&type, &video, nullptr, false), MediaKindCode::PCM);
    EXPECT_EQ(video, nullptr);
}

TEST(MakeRGBVideoType, SaysTheLargestBitRateOfAPictureTooLargeForTheField) {
    const MediaType small = MakeRGBVideoType(320, 240, 24, 400'000);
    EXPECT_EQ(ReadVideoInfoHeader(small.format)->bitRate, 320u * 240 * 24 * 25);
    // A frame of 8,000 x 8,000 x 32 bits lasting 100 ns needs about 2 x 10^16 bits a second, far
    // beyond 32 bits, so the rate stops at the maximum instead of wrapping.
    const MediaType huge = MakeRGBVideoType(8'000, 8'000, 32, 1);
    EXPECT_EQ(ReadVideoInfoHeader(huge.format)->bitRate, std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
}  // namespace DirectShow
