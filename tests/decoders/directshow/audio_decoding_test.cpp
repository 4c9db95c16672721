#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/directshow/directshow_decoder.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/utils/preferred_decoders.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/memory_stream.h"
#include "support/shell.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void RegisterFilters() {
    DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
    DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
}

/// Ten seconds of stereo noise at 48 kHz.
std::string NoiseWav() {
    return test::CachedMedia(
        "noise.wav",
        "-f lavfi -i anoisesrc=sample_rate=48000:amplitude=0.5:seed=1 -t 10 -ac 2 -c:a pcm_s16le");
}

/// Two sound tracks of 440 and 880 Hz, with a picture.
std::string TwoTones() {
    return test::CachedMedia(
        "two_tones.mkv",
        "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 "
        "-f lavfi -i sine=frequency=880:sample_rate=48000 -t 3 -map 0 -map 1 -map 2 "
        "-c:v mpeg4 -c:a pcm_s16le");
}

struct Decoded {
    Bytes pcm;
    std::int32_t status = 0;
};

Decoded Decode(DirectShowDecoder& decoder, std::uint32_t rate, double start, double end) {
    Decoded decoded;
    decoded.status = decoder.DecodeAudio(
        2, rate, 16, start, end,
        [&](std::span<const std::uint8_t> pcm) {
            decoded.pcm.insert(decoded.pcm.end(), pcm.begin(), pcm.end());
        },
        {}, nullptr);
    return decoded;
}

int LargestSampleDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return 1 << 16;
    int largest = 0;
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
        const int x = std::int16_t(a[i] | (a[i + 1] << 8));
        const int y = std::int16_t(b[i] | (b[i + 1] << 8));
        largest = std::max(largest, std::abs(x - y));
    }
    return largest;
}

Bytes FfmpegPcm(const std::string& path, std::uint32_t rate, const std::string& extra = {}) {
    return test::FfmpegOutput(path, extra + " -f s16le -ac 2 -ar " + std::to_string(rate));
}

// A range is cut at its sample frames, whatever run of sound it falls in, and starts where it is asked to
// though the graph plays from a second earlier.
TEST(AudioDecoding, DecodesARangeAsFfmpegDoes) {
    RegisterFilters();
    const std::string path = NoiseWav();
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(path, AVDecoderAPI::OpenMode::Frames), 0);
    const Decoded range = Decode(decoder, 48'000, 1.0, 2.5);
    ASSERT_EQ(range.status, 0);
    const Bytes whole = FfmpegPcm(path, 48'000);
    ASSERT_EQ(range.pcm.size(), 288'000u);
    EXPECT_TRUE(std::equal(range.pcm.begin(), range.pcm.end(), whole.begin() + 192'000));
}

TEST(AudioDecoding, DecodesEachMediumLikeFfmpeg) {
    RegisterFilters();
    struct Case {
        std::string path;
        std::uint32_t rate;
        int tolerance;
    };
    // The MP3's first frame differs from ffmpeg's by a few levels; the rest is within 1.
    for (const Case& c : {Case{test::PathOf(test::kVbrMp3), 44'100, 6},
                          Case{test::PathOf(test::kSurroundAc3), 48'000, 1}, Case{NoiseWav(), 44'100, 1}}) {
        DirectShowDecoder decoder;
        ASSERT_EQ(decoder.Load(c.path, AVDecoderAPI::OpenMode::Frames), 0) << c.path;
        const Decoded range = Decode(decoder, c.rate, 0.0, 1.5);
        ASSERT_EQ(range.status, 0) << c.path;
        Bytes expected = FfmpegPcm(c.path, c.rate);
        expected.resize(std::size_t(std::llround(1.5 * c.rate)) * 4);
        EXPECT_LE(LargestSampleDifference(range.pcm, expected), c.tolerance) << c.path;
    }
}

// Past the medium's end the decoding ends with what there is: the padding is the caller's. A range that
// reaches the end ends with the stream, not after a stall's wait, also where the graph was loaded with a
// picture.
TEST(AudioDecoding, EndsAtTheMediumsEnd) {
    RegisterFilters();
    const struct {
        std::string path;
        double start, end;
        std::size_t bytes;
    } cases[] = {
        {NoiseWav(), 9.5, 10.5, 96'000}, {NoiseWav(), 8.0, 10.0, 384'000}, {TwoTones(), 1.5, 3.0, 288'000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " to " + std::to_string(c.end));
        DirectShowDecoder decoder;
        ASSERT_EQ(decoder.Load(c.path, AVDecoderAPI::OpenMode::Frames), 0);
        const auto started = std::chrono::steady_clock::now();
        const Decoded range = Decode(decoder, 48'000, c.start, c.end);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        ASSERT_EQ(range.status, 0);
        EXPECT_EQ(range.pcm.size(), c.bytes);
    }
}

TEST(AudioDecoding, DecodesTheSelectedTrack) {
    RegisterFilters();
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(TwoTones(), AVDecoderAPI::OpenMode::Frames), 0);
    const std::uint32_t second = 3;
    ASSERT_EQ(decoder.SetPosition(AVDecoderAPI::StreamKind::Audio, &second, true), 0);
    const Decoded range = Decode(decoder, 48'000, 0.5, 2.0);
    ASSERT_EQ(range.status, 0);
    ASSERT_EQ(range.pcm.size(), 288'000u);
    int crossings = 0;
    for (std::size_t i = 4; i + 1 < range.pcm.size(); i += 4) {
        const auto left = [&](std::size_t at) {
            return std::int16_t(range.pcm[at] | (range.pcm[at + 1] << 8));
        };
        if ((left(i - 4) < 0) != (left(i) < 0)) ++crossings;
    }
    EXPECT_NEAR(crossings, 2'640, 2);
}

// A writer's failure leaves the decoding on the caller's thread, with the graph stopped; a cancel ends
// it quietly.
TEST(AudioDecoding, LetsTheWritersFailureThroughAndStopsOnCancel) {
    RegisterFilters();
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(NoiseWav(), AVDecoderAPI::OpenMode::Frames), 0);
    EXPECT_THROW(
        decoder.DecodeAudio(
            2, 48'000, 16, 0.0, 5.0,
            [](std::span<const std::uint8_t>) { throw std::runtime_error("disk full"); }, {}, nullptr),
        std::runtime_error);
    EXPECT_EQ(decoder.IsRunning(), -1);

    DirectShowDecoder cancelled;
    ASSERT_EQ(cancelled.Load(NoiseWav(), AVDecoderAPI::OpenMode::Frames), 0);
    std::size_t bytes = 0;
    bool final_call = false;
    EXPECT_EQ(cancelled.DecodeAudio(
                  2, 48'000, 16, 0.0, 10.0, [&](std::span<const std::uint8_t> pcm) { bytes += pcm.size(); },
                  [&](const Tickler*, double done, double total) {
                      final_call = done == 10.0 && total == 10.0;
                      return false;
                  },
                  nullptr),
              0);
    EXPECT_TRUE(final_call);
    EXPECT_LT(bytes, 1'920'000u);
}

// All of the sound, as far as it goes: a program stream's length ends at its last time stamp, and the
// packets of AC-3 carry several frames, of which only the first is stamped, so that its sound goes on after
// it.
TEST(AudioDecoding, DecodesAllOfTheSound) {
    RegisterFilters();
    struct Case {
        const char* name;
        std::string arguments;  ///< Empty for the engine's own AC-3 sample.
    };
    const auto small_pictures = [](const std::string& picture, double seconds) {
        const std::string length = std::to_string(seconds);
        return "-f lavfi -i color=c=gray:" + picture + ":d=" + length +
               " -f lavfi -i sine=r=48000:d=" + length +
               " -c:v mpeg2video -b:v 1M -aspect 4:3 -c:a ac3 -f vob";
    };
    const Case cases[] = {
        {"surround.ac3", ""},
        {"sound.vob", "-f lavfi -i sine=r=48000:d=1 -c:a ac3 -f vob"},
        {"small_ntsc.vob", small_pictures("s=352x240:r=30000/1001", 1)},
        {"small_pal.vob", small_pictures("s=352x288:r=25", 1.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.arguments.empty() ? test::PathOf(test::kSurroundAc3) : test::CachedMedia(c.name, c.arguments);
        DirectShowDecoder decoder;
        ASSERT_EQ(decoder.Load(path, AVDecoderAPI::OpenMode::Frames), 0);
        Bytes pcm;
        EXPECT_EQ(decoder.DecodeAllAudio(
                      2, 48'000, 16,
                      [&](std::span<const std::uint8_t> bytes) {
                          pcm.insert(pcm.end(), bytes.begin(), bytes.end());
                      },
                      {}, nullptr),
                  0);
        const Bytes whole = FfmpegPcm(path, 48'000);
        if (c.arguments.empty()) {
            EXPECT_LE(LargestSampleDifference(pcm, whole), 1);
            continue;
        }
        // A program stream's times count from its first picture, a little after its sound starts.
        const auto start = [&](const char* stream) {
            const std::string time =
                test::OutputOf("ffprobe -v error -select_streams " + std::string(stream) +
                               " -show_entries stream=start_time -of csv=p=0 " + test::Quoted(path));
            return time.empty() ? std::nullopt : std::optional(std::stod(time));
        };
        const double lead = start("v").value_or(*start("a")) - *start("a");
        constexpr double kFrameBytes = 2 * 2 * 48'000;
        EXPECT_NEAR(double(pcm.size()) / kFrameBytes, double(whole.size()) / kFrameBytes - lead, 0.002);
    }
}

// A program stream that the engine reads itself: its AC-3 pin takes the preferred AC-3 decoder, and the
// pictures reach the grabber.
TEST(StreamGraph, BuildsTheGraphOfAStreamTheEngineReads) {
    RegisterFilters();
    const std::string path = test::PathOf(test::kDvdMpg);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.LoadStream(ref_ptr<rt_stream>(new test::MemoryStream(test::ReadFile(path))), nullptr,
                                 int(AVDecoderAPI::OpenMode::Frames)),
              0);
    const auto& graph = *decoder.Graph();
    EXPECT_NE(graph.FindFilterByName(DirectShowUtils::PreferredFilterName(
                  DirectShowUtils::PreferredFilter::DivedezAudioDecoder)),
              nullptr);
    EXPECT_EQ(graph.FindFilterByName(u"Null Renderer (V)"), nullptr);
    std::int64_t frames = 0;
    double seconds = 0.0;
    ASSERT_EQ(decoder.GetLength(frames, seconds), 0);
    EXPECT_NEAR(seconds, 2.0, 0.05);
    std::int32_t size = 0;
    EXPECT_EQ(decoder.GetCurrentImage(0.5, size, {}), 1);
    EXPECT_EQ(size, 40 + 720 * 480 * 4);
}

// A recording's two streams come out as they are in it, with the times of what each sink took: pictures
// that are not MPEG-2 go through the detagger, which passes a recording without protection untouched.
TEST(StreamGraph, DemultiplexesARecording) {
    RegisterFilters();
    struct Case {
        const char* name;
        const char* arguments;
        const char* video_format;
    } const cases[] = {
        {"rec.dvr-ms", "-target ntsc-dvd -aspect 4:3 -ac 2 -b:a 192k -f asf", "mpeg2video"},
        {"rec-h264.dvr-ms", "-c:v libx264 -c:a ac3 -ac 2 -b:a 192k -f asf", "h264"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = test::CachedMedia(
            c.name, std::string("-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i "
                                "sine=frequency=440:sample_rate=48000 -t 3 ") +
                        c.arguments);
        DirectShowDecoder decoder;
        test::MemoryStream video;
        test::MemoryStream audio;
        AVDecoderAPI::StreamTimes times;
        ASSERT_EQ(decoder.LoadGraph(path, &video, &audio, times, {}, nullptr), 0);
        EXPECT_EQ(video.contents,
                  test::FfmpegOutput(path, std::string("-map 0:v -c copy -f ") + c.video_format));
        EXPECT_EQ(audio.contents, test::FfmpegOutput(path, "-map 0:a -c copy -f ac3"));
        EXPECT_EQ(audio.contents.size(), 72'192u);
        EXPECT_EQ(times.videoStart, 0.0);
        EXPECT_NEAR(times.audioDuration, 3.0, 0.05);
    }
}

TEST(StreamGraph, RefusesAnEncryptedRecordingForWhatItIs) {
    RegisterFilters();
    const test::TempDir folder;
    const std::string path = test::EncryptedAsfCopy(
        folder, "locked.dvr-ms",
        test::CachedMedia("rec.dvr-ms",
                          "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i "
                          "sine=frequency=440:sample_rate=48000 -t 3 "
                          "-target ntsc-dvd -aspect 4:3 -ac 2 -b:a 192k -f asf"));
    DirectShowDecoder decoder;
    test::MemoryStream video;
    test::MemoryStream audio;
    AVDecoderAPI::StreamTimes times;
    EXPECT_QK_X(decoder.LoadGraph(path, &video, &audio, times, {}, nullptr), msg::kProtectedMedia);
    EXPECT_TRUE(video.contents.empty());
}

}  // namespace
