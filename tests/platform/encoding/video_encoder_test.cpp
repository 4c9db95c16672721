#include "platform/encoding/video_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/media.h"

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
    std::vector<std::size_t> sizes;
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
        coded.sizes.push_back(packet.bytes.size());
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

// The buffer of a constant-rate stream, which fills at the rate between pictures up to its size: the least it
// holds once a picture of `sizes` has left it, starting three quarters full.
double LeastInTheBuffer(const VideoSettings& settings, const std::vector<std::size_t>& sizes) {
    const double per_picture =
        static_cast<double>(settings.mean_rate) * settings.rate.denominator / settings.rate.numerator;
    double level = static_cast<double>(settings.vbv_bits) * 3 / 4, least = level;
    for (const std::size_t bytes : sizes) {
        level -= 8.0 * static_cast<double>(bytes);
        least = std::min(least, level);
        level = std::min(static_cast<double>(settings.vbv_bits), level + per_picture);
    }
    return least;
}

// The time code of each group of pictures in `stream`, as a count of pictures at 30 a second.
std::vector<int> GroupTimecodes(const std::vector<std::uint8_t>& stream) {
    std::vector<int> pictures;
    const std::vector<std::uint8_t> group = {0, 0, 1, 0xB8};
    for (auto at = std::search(stream.begin(), stream.end(), group.begin(), group.end());
         at + 8 <= stream.end(); at = std::search(at + 4, stream.end(), group.begin(), group.end())) {
        const std::uint32_t bits = static_cast<std::uint32_t>(at[4]) << 24 | at[5] << 16 | at[6] << 8 | at[7];
        const std::uint32_t code = bits >> 7;
        const int hours = code >> 19 & 31, minutes = code >> 13 & 63, seconds = code >> 6 & 63;
        pictures.push_back(((hours * 60 + minutes) * 60 + seconds) * 30 + static_cast<int>(code & 63));
    }
    return pictures;
}

// A Video CD's stream at 29.97 pictures a second has 4,797 bytes for each, which heavy grain takes more than
// even at the coarsest quantiser: such pictures are coded more coarsely still, from the group where the
// buffer first runs short on, and every picture is in the buffer when it is due, on the caller's thread as on
// one of the encoder's own. The groups before it are the codec's own, and the groups' time codes count on.
TEST(VideoEncodingService, AConstantRateStreamKeepsToItsBufferThoughTheCoarsestQuantiserCannot) {
    VideoSettings settings{.codec = VideoCodec::Mpeg1, .width = kWidth, .height = kHeight};
    settings.rate = {30'000, 1'001};
    settings.lines_625 = false;
    settings.gop_length = 19;
    settings.interlaced = false;
    settings.constant_rate = true;
    settings.mean_rate = settings.max_rate = settings.min_rate = 1'150'000;
    settings.vbv_bits = 327'680;
    settings.slice_threads = 2;
    const auto calm = NoisyPictures(10), grain = NoisyPictures(100);
    auto calm_then_grain = calm;
    std::copy(grain.begin() + 24, grain.end(), calm_then_grain.begin() + 24);
    const Coded calm_coded = Code(settings, calm);
    const struct {
        const char* name;
        const std::vector<std::vector<std::uint8_t>>& pictures;
        std::size_t calm_bytes;  ///< Of the stream's start, those that are the calm stream's.
    } cases[] = {{"calm", calm, calm_coded.bytes},
                 {"grain", grain, 0},
                 {"calm, then grain", calm_then_grain,
                  static_cast<std::size_t>(std::accumulate(calm_coded.sizes.begin(),
                                                           calm_coded.sizes.begin() + 24, std::size_t{0}))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.coding_thread = false;
        const Coded here = Code(settings, c.pictures);
        settings.coding_thread = true;
        const Coded threaded = Code(settings, c.pictures);
        ASSERT_EQ(here.packets, kPictures);
        EXPECT_EQ(threaded.stream, here.stream);
        EXPECT_GE(LeastInTheBuffer(settings, here.sizes), 0);
        ASSERT_GE(here.bytes, c.calm_bytes);
        EXPECT_TRUE(
            std::equal(here.stream.begin(), here.stream.begin() + c.calm_bytes, calm_coded.stream.begin()));
        EXPECT_EQ(GroupTimecodes(here.stream), (std::vector<int>{0, 12, 24, 36, 48}));

        const test::TempDir folder;
        test::WriteFile(folder / "grain.m1v", here.stream);
        EXPECT_EQ(
            test::FfmpegOutput(folder / "grain.m1v", "-fps_mode passthrough -f rawvideo -pix_fmt yuv420p")
                .size(),
            std::size_t{kWidth} * kHeight * 3 / 2 * kPictures);
    }
}

// Of each picture of an MPEG-2 stream, in decoding order, whether it is quantised by the non-linear scale.
std::vector<bool> NonLinearScales(const std::vector<std::uint8_t>& stream) {
    std::vector<bool> scales;
    const std::vector<std::uint8_t> extension = {0, 0, 1, 0xB5};
    for (auto at = std::search(stream.begin(), stream.end(), extension.begin(), extension.end());
         at + 8 <= stream.end(); at = std::search(at + 4, stream.end(), extension.begin(), extension.end())) {
        // The picture coding extension: its q_scale_type follows the field and prediction flags.
        if (at[4] >> 4 == 8) scales.push_back((at[7] >> 4 & 1) != 0);
    }
    return scales;
}

// A hard stretch in the middle of a constant-rate MPEG-2 stream is coded by the non-linear scale, and the
// calm pictures after it, which leave the coarser codec at its finest quantiser, give the stream back to a
// codec as fine as the first: the last group is coded by the linear scale again, each picture in the buffer
// when due, on the caller's thread as on the encoder's own.
TEST(VideoEncodingService, ACalmStretchAfterAHardOneIsCodedAsFinelyAsBefore) {
    VideoSettings settings{.width = kWidth, .height = kHeight, .gop_length = 12, .slice_threads = 2};
    settings.interlaced = false;
    settings.constant_rate = true;
    settings.mean_rate = settings.max_rate = settings.min_rate = 400'000;
    settings.vbv_bits = 327'680;
    const auto grain = NoisyPictures(100), flat = NoisyPictures(0);
    std::vector<std::vector<std::uint8_t>> pictures(flat.begin(), flat.begin() + 12);
    pictures.insert(pictures.end(), grain.begin() + 12, grain.begin() + 36);
    pictures.insert(pictures.end(), flat.begin(), flat.begin() + 24);
    const Coded here = Code(settings, pictures);
    settings.coding_thread = true;
    EXPECT_EQ(Code(settings, pictures).stream, here.stream);

    ASSERT_EQ(here.packets, 60);
    const std::vector<bool> scales = NonLinearScales(here.stream);
    ASSERT_EQ(scales.size(), 60U);
    EXPECT_TRUE(std::find(scales.begin() + 12, scales.begin() + 36, true) != scales.begin() + 36);
    EXPECT_TRUE(std::none_of(scales.begin() + 48, scales.end(), [](bool scale) { return scale; }));
    EXPECT_GE(LeastInTheBuffer(settings, here.sizes), 0);
    const test::TempDir folder;
    test::WriteFile(folder / "calm.m2v", here.stream);
    EXPECT_EQ(
        test::FfmpegOutput(folder / "calm.m2v", "-fps_mode passthrough -f rawvideo -pix_fmt yuv420p").size(),
        std::size_t{kWidth} * kHeight * 3 / 2 * 60);
}

// Grain takes a variable-rate MPEG-2 stream's pictures over its maximum rate even at the codec's coarsest
// linear quantiser: they are coded more coarsely, as often as it takes, so that each is in the buffer when
// due, filled at the maximum rate from full, and the stream keeps near its mean; on the caller's thread as on
// the encoder's own.
TEST(VideoEncodingService, AVariableRateStreamKeepsToItsBufferAndMeanThoughTheCoarsestQuantiserCannot) {
    VideoSettings settings{.width = kWidth, .height = kHeight, .gop_length = 13, .slice_threads = 2};
    settings.mean_rate = 600'000;
    settings.max_rate = 800'000;
    settings.vbv_bits = 1'835'008;
    const auto grain = NoisyPictures(100);
    const Coded here = Code(settings, grain);
    settings.coding_thread = true;
    const Coded threaded = Code(settings, grain);
    ASSERT_EQ(here.packets, kPictures);
    EXPECT_EQ(threaded.stream, here.stream);

    const double per_picture = 800'000.0 / 25;
    double level = static_cast<double>(settings.vbv_bits), least = level;
    for (const std::size_t bytes : here.sizes) {
        level -= 8.0 * static_cast<double>(bytes);
        least = std::min(least, level);
        level = std::min(static_cast<double>(settings.vbv_bits), level + per_picture);
    }
    EXPECT_GE(least, 0);
    // Two seconds at the mean, and what the maximum rate adds over the ten seconds of a hard stretch.
    EXPECT_LE(8.0 * static_cast<double>(here.bytes), 600'000 * 2 * 1.05 + 200'000 * 10);

    const test::TempDir folder;
    test::WriteFile(folder / "grain.m2v", here.stream);
    EXPECT_EQ(
        test::FfmpegOutput(folder / "grain.m2v", "-fps_mode passthrough -f rawvideo -pix_fmt yuv420p").size(),
        std::size_t{kWidth} * kHeight * 3 / 2 * kPictures);
}

// The codec holds the pictures that it codes out of order, and the encoder reuses the frame of each once
// the codec has let it go: every picture of the stream is the one given in its place, each a flat grey of
// its own, planar as a film comes and converted from RGB, on the caller's thread and on one of its own.
TEST(VideoEncodingService, CodesEachPictureAsGivenThoughTheCodecHoldsThoseItReorders) {
    constexpr int kGreys = 24;
    // Of a size that the codec takes the frames of as they are, without a copy of its own.
    constexpr int kW = 720, kH = 576;
    const auto grey = [](int picture) { return static_cast<std::uint8_t>(40 + 7 * picture); };
    for (const PixelLayout layout : {PixelLayout::Yuv420, PixelLayout::Bgr24}) {
        for (const bool coding_thread : {false, true}) {
            SCOPED_TRACE(std::string(layout == PixelLayout::Yuv420 ? "planar" : "RGB") +
                         (coding_thread ? ", on a coding thread" : ", on the caller's"));
            VideoSettings settings{.width = kW, .height = kH, .gop_length = 13, .b_pictures = 2};
            settings.mean_rate = 4'000'000;
            settings.coding_thread = coding_thread;
            OpenedVideoEncoder opened = OpenVideoEncoder(settings, layout);
            ASSERT_EQ(opened.status, EncodeStatus::Ok);
            test::Bytes stream;
            const VideoPacketSink sink = [&](const VideoPacket& packet) {
                stream.insert(stream.end(), packet.bytes.begin(), packet.bytes.end());
            };
            for (int i = 0; i < kGreys; ++i) {
                // The caller's bytes change after each picture, as a pipe's do.
                const std::size_t samples = layout == PixelLayout::Yuv420 ? kW * kH * 3 / 2 : kW * kH * 3;
                std::vector<std::uint8_t> bytes(samples, grey(i));
                SourcePicture picture{.top_row = bytes.data(), .starts_gop = i % 12 == 0};
                if (layout == PixelLayout::Yuv420) {
                    std::fill(bytes.begin() + kW * kH, bytes.end(), std::uint8_t{128});
                    picture.row_step = kW;
                    picture.chroma_rows = {bytes.data() + kW * kH, bytes.data() + kW * kH * 5 / 4};
                    picture.chroma_step = kW / 2;
                } else {
                    picture.row_step = kW * 3;
                }
                ASSERT_EQ(opened.encoder->Encode(picture, sink), EncodeStatus::Ok);
                std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
            }
            ASSERT_EQ(opened.encoder->Finish(sink), EncodeStatus::Ok);

            const test::TempDir folder;
            test::WriteFile(folder / "greys.m2v", stream);
            const test::Bytes decoded =
                test::FfmpegOutput(folder / "greys.m2v", "-f rawvideo -pix_fmt yuv420p");
            ASSERT_EQ(decoded.size(), std::size_t{kW} * kH * 3 / 2 * kGreys);
            for (int i = 0; i < kGreys; ++i) {
                const auto first = decoded.begin() + std::ptrdiff_t{kW} * kH * 3 / 2 * i;
                const auto [least, most] = std::minmax_element(first, first + kW * kH);
                // RGB grey comes out as the limited range's luma of it.
                const int expected = layout == PixelLayout::Yuv420 ? grey(i) : 16 + grey(i) * 219 / 255;
                EXPECT_LE(std::abs(*least - expected), 2) << "picture " << i;
                EXPECT_LE(std::abs(*most - expected), 2) << "picture " << i;
            }
        }
    }
}

}  // namespace
