#include "platform/encoding/video_encoder.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform::encoding;

constexpr int kWidth = 352, kHeight = 288, kPictures = 50;

// Pictures of grey with noise of up to `amplitude` either way, each of its own.
std::vector<std::vector<std::uint8_t>> NoisyPictures(int amplitude) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    std::vector<std::vector<std::uint8_t>> pictures(kPictures,
                                                    std::vector<std::uint8_t>(kWidth * kHeight * 3));
    for (auto& picture : pictures) {
        for (std::uint8_t& value : picture)
            value = static_cast<std::uint8_t>(std::clamp(128 + noise(random), 0, 255));
    }
    return pictures;
}

VideoSettings TwoPassSettings(CodingPass pass) {
    VideoSettings settings{.width = kWidth, .height = kHeight, .gop_length = 13};
    settings.mean_rate = 1'000'000;
    settings.max_rate = 8'000'000;
    settings.pass = pass;
    return settings;
}

// Codes the pictures with `settings`; answers the bytes coded and, of a first pass, its log.
struct Coded {
    EncodeStatus opened = EncodeStatus::Ok;
    std::size_t bytes = 0;
    int packets = 0;
    std::string log;
    std::vector<std::uint8_t> stream;
    std::vector<bool> intra;
};

Coded Code(const VideoSettings& settings, const std::vector<std::vector<std::uint8_t>>& pictures) {
    OpenedVideoEncoder opened = OpenVideoEncoder(settings, PixelLayout::Bgr24);
    Coded coded{.opened = opened.status};
    if (!opened.encoder) return coded;
    const VideoPacketSink sink = [&](const VideoPacket& packet) {
        coded.bytes += packet.bytes.size();
        ++coded.packets;
        coded.stream.insert(coded.stream.end(), packet.bytes.begin(), packet.bytes.end());
        coded.intra.push_back(packet.intra);
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const SourcePicture picture{
            .top_row = pictures[i].data(), .row_step = kWidth * 3, .starts_gop = i % 12 == 0};
        EXPECT_EQ(opened.encoder->Encode(picture, sink), EncodeStatus::Ok);
    }
    EXPECT_EQ(opened.encoder->Finish(sink), EncodeStatus::Ok);
    coded.log = opened.encoder->PassLog();
    return coded;
}

TEST(VideoEncodingService, ASecondPassCodesByTheFirstsNotesOrTellsThatItsMeanIsOutOfReach) {
    const struct {
        int amplitude;
        EncodeStatus second;
    } cases[] = {{6, EncodeStatus::Ok}, {127, EncodeStatus::RateOutOfReach}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amplitude);
        const auto pictures = NoisyPictures(c.amplitude);
        const Coded first = Code(TwoPassSettings(CodingPass::First), pictures);
        EXPECT_EQ(first.packets, kPictures);
        ASSERT_FALSE(first.log.empty());

        VideoSettings second_settings = TwoPassSettings(CodingPass::Second);
        second_settings.first_pass_log = first.log;
        // The process outlives a mean that the codec finds out of reach.
        const Coded second = Code(second_settings, pictures);
        EXPECT_EQ(second.opened, c.second);
        EXPECT_EQ(second.packets, c.second == EncodeStatus::Ok ? kPictures : 0);
    }
}

TEST(VideoEncodingService, CodesOnItsOwnThreadTheBytesAndNotesThatItCodesOnTheCallersThread) {
    const auto pictures = NoisyPictures(20);
    VideoSettings stuffed{.width = kWidth, .height = kHeight, .slice_threads = 2};
    stuffed.mean_rate = 1'000'000;
    stuffed.min_rate = 900'000;
    const VideoSettings cases[] = {stuffed, TwoPassSettings(CodingPass::First)};
    for (VideoSettings settings : cases) {
        SCOPED_TRACE(settings.pass == CodingPass::First ? "first pass" : "stuffed");
        const Coded here = Code(settings, pictures);
        settings.coding_thread = true;
        const Coded threaded = Code(settings, pictures);
        EXPECT_EQ(threaded.packets, kPictures);
        EXPECT_EQ(threaded.stream, here.stream);
        EXPECT_EQ(threaded.intra, here.intra);
        EXPECT_EQ(threaded.log, here.log);
    }
}

TEST(VideoEncodingService, AnEncoderDroppedBeforeItsEndStopsItsCodingThread) {
    const auto pictures = NoisyPictures(20);
    VideoSettings settings{.width = kWidth, .height = kHeight, .coding_thread = true};
    OpenedVideoEncoder opened = OpenVideoEncoder(settings, PixelLayout::Bgr24);
    ASSERT_TRUE(opened.encoder);
    int packets = 0;
    const VideoPacketSink sink = [&](const VideoPacket&) { ++packets; };
    for (int i = 0; i < 5; ++i) {
        const SourcePicture picture{
            .top_row = pictures[i].data(), .row_step = kWidth * 3, .starts_gop = i == 0};
        EXPECT_EQ(opened.encoder->Encode(picture, sink), EncodeStatus::Ok);
    }
    opened.encoder.reset();
    // The sink saw only what came out of the calls made.
    EXPECT_LE(packets, 5);
}

}  // namespace
