/*
 * Plays real media files through the file source, splitter, decoders and sound converter, and
 * compares what comes out with ffmpeg's output or with the file's own packets. In the usual path
 * Split loads a file and connects the splitter, Record ends one of its pins in a Recorder,
 * RunToCompletion plays the graph, and the test then reads the recorded samples. The type a
 * Recorder insists on decides whether the graph must put decoders in between. Positions and
 * picture sizes are set before the graph runs. The tests of kept openings instead count the bytes
 * the process reads, to tell a fresh opening from one handed on.
 */
#include "decoders/filters/media_layer_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "decoders/filters/file_source.h"
#include "decoders/filters/kept_openings.h"
#include "decoders/filters/media_splitter.h"
#include "decoders/filters/video_decoder_filter.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_sample.h"
#include "decoders/graph/renderer_filter.h"
#include "platform/media/stream_facts.h"
#include "support/files.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/media_layer.h"
#include "support/shell.h"

namespace DirectShow {
namespace {

constexpr Guid kRecorder = Guid::Parse("{00000000-7E57-0000-0000-0000000000AA}");

/// Takes the samples of one kind, of any type, or only of the type given, and keeps their times and bytes.
class Recorder : public RendererFilter {
public:
    // With `only` given, any other type is refused, which forces the graph to find filters that
    // produce it. Without it, the first type of the right kind connects as it is, still
    // compressed.
    explicit Recorder(Guid major, std::optional<MediaType> only = std::nullopt)
        : RendererFilter(kRecorder, u"In"), major_(major), only_(std::move(only)) {}
    // The pin goes before the members that CheckInputType and Render use.
    ~Recorder() override { RemoveAllPins(); }

    struct Taken {
        ReferenceTime start = 0;
        ReferenceTime stop = 0;
        std::vector<std::uint8_t> bytes;
    };

    // Hands out a copy made under the lock, as Render may be adding samples from a streaming
    // thread.
    std::vector<Taken> Samples() const {
        const std::lock_guard lock(mutex_);
        return samples_;
    }

    // Joins the samples in order of arrival, so a comparison does not depend on where one block
    // ends and the next begins.
    std::vector<std::uint8_t> AllBytes() const {
        std::vector<std::uint8_t> all;
        for (const Taken& taken : Samples()) all.insert(all.end(), taken.bytes.begin(), taken.bytes.end());
        return all;
    }

protected:
    Status CheckInputType(const MediaType& type) const override {
        if (type.majorType != major_) return kTypeNotAccepted;
        if (only_ && !Same(type, *only_)) return kTypeNotAccepted;
        return kOk;
    }

    void Render(MediaSample& sample) override {
        const std::lock_guard lock(mutex_);
        // The bytes are copied because the sample belongs to whoever delivers it and may be
        // written again once Render returns.
        const auto data = sample.Data();
        samples_.push_back({sample.GetStart(), sample.GetStop(), {data.begin(), data.end()}});
    }

private:
    // The same coding and picture size or sound format; the frame rate is the stream's.
    static bool Same(const MediaType& type, const MediaType& wanted) {
        if (type.subtype != wanted.subtype) return false;
        // Sound must match in its whole format block: channels, rate and sample size together.
        if (type.majorType == MediaTypes::kAudio) return type.format == wanted.format;
        const auto bitmap = FindBitmapHeader(type);
        const auto wanted_bitmap = FindBitmapHeader(wanted);
        // Heights are compared with their sign, so a top-down picture, whose height is negative,
        // does not match a bottom-up one. A type without a bitmap header matches nothing.
        return bitmap && wanted_bitmap && bitmap->width == wanted_bitmap->width &&
               bitmap->height == wanted_bitmap->height;
    }

    const Guid major_;
    const std::optional<MediaType> only_;
    mutable std::mutex mutex_;
    std::vector<Taken> samples_;
};

class MediaLayerFilters : public ::testing::Test {
protected:
    MediaLayerFilters() {
        RegisterMediaLayerFilters(catalog_);
        // Without a sync source the files play as fast as the filters can work, not in real time.
        graph_.SetSyncSource(nullptr);
    }

    std::shared_ptr<FileSourceFilter> Source(const std::string& path) {
        auto source = std::make_shared<FileSourceFilter>();
        EXPECT_EQ(source->Load(path, nullptr), kOk);
        EXPECT_EQ(graph_.AddFilter(source, u"File Source (Async.)"), kOk);
        return source;
    }

    /// A source and the splitter for the file, connected.
    std::shared_ptr<Filter> Split(const std::string& path) {
        auto source = Source(path);
        auto splitter = catalog_.Create(Classes::kDerozirMPEGSplitter);
        EXPECT_EQ(graph_.AddFilter(splitter, u"Derozir MPEG Splitter (RAZE)"), kOk);
        // ConnectDirect puts no filter between the two pins. The splitter gains its output pins
        // through this connection, so callers can look them up only after it.
        EXPECT_EQ(graph_.ConnectDirect(*source->FindPin(u"Output"), *splitter->FindPin(u"Input")), kOk);
        return splitter;
    }

    std::shared_ptr<Recorder> Record(Pin& output, Guid major, std::optional<MediaType> only = std::nullopt) {
        auto recorder = std::make_shared<Recorder>(major, std::move(only));
        // A test may add two recorders under this one name, so any success code will do, not kOk
        // alone.
        EXPECT_TRUE(Succeeded(graph_.AddFilter(recorder, u"Recorder")));
        // Connect, unlike ConnectDirect, may add filters from the catalog: an RGB32 recorder on a
        // compressed video pin brings in a decoder.
        EXPECT_EQ(graph_.Connect(output, recorder->Input()), kOk);
        return recorder;
    }

    void RunToCompletion() {
        ASSERT_EQ(graph_.Run(), kOk);
        std::int32_t code = 0;
        // Two minutes in milliseconds; a graph that hangs fails the test instead of blocking it
        // for good.
        constexpr std::uint32_t kLongEnough = 120'000;
        ASSERT_EQ(graph_.WaitForCompletion(kLongEnough, code), kOk);
        // The wait can also end on another event, such as an error, so the code is checked as
        // well. The graph is stopped last, since stopping earlier would cut the playback short.
        EXPECT_EQ(code, EventCodes::kComplete);
        ASSERT_EQ(graph_.Stop(), kOk);
    }

    std::vector<std::u16string> PinNames(const Filter& filter) {
        std::vector<std::u16string> names;
        for (const Pin* pin : filter.Pins()) names.push_back(pin->Name());
        return names;
    }

    FilterCatalog catalog_;
    FilterGraph graph_{&catalog_};
};

// The frame time is left at 0 because Recorder::Same does not look at it.
MediaType RGB32Of(std::int32_t width, std::int32_t height) { return MakeRGBVideoType(width, height, 32, 0); }

int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Two bytes differ by 255 at most, so 256 for unequal sizes fails whatever limit the caller
    // sets.
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// Rows bottom first, as the decoders give them, turned top first.
std::vector<std::uint8_t> Upright(const std::vector<std::uint8_t>& rows, std::size_t row_bytes) {
    std::vector<std::uint8_t> upright;
    // Walks back from the end by one row at a time: with 12 bytes in rows of 4 it copies 8 to 12,
    // then 4 to 8, then 0 to 4. row_bytes must not be 0, or the loop would never end, and a
    // partial row at the front is dropped.
    for (std::size_t at = rows.size(); at >= row_bytes; at -= row_bytes) {
        upright.insert(upright.end(), rows.begin() + (at - row_bytes), rows.begin() + at);
    }
    return upright;
}

std::vector<std::uint8_t> FfmpegFrame(const std::string& path, int index, const std::string& pixels) {
    // `index` counts from 0. The comma inside eq() is escaped because ffmpeg would otherwise take
    // it as the start of the next filter, and the expression is quoted for the shell. The rows
    // come top first, which is why decoded frames go through Upright before they are compared.
    const test::Bytes frame =
        test::FfmpegOutput(path, "-vf " + test::Quoted("select=eq(n\\," + std::to_string(index) + ")") +
                                     " -frames:v 1 -f rawvideo -pix_fmt " + pixels);
    return {frame.begin(), frame.end()};
}

TEST_F(MediaLayerFilters, TheFileSourceNamesTheContainerByItsFirstBytes) {
    // The last row is a container that the source does not name: it still offers one stream type,
    // but with a null subtype.
    const struct {
        std::string path;
        Guid subtype;
    } cases[] = {{test::PathOf(test::kDvAvi), Subtypes::kAvi},
                 {test::PathOf(test::kU8Wav), Subtypes::kWave},
                 {test::PathOf(test::kDvdMpg), Subtypes::kMPEG2Program},
                 {test::CachedMedia("system.mpg",
                                    "-f lavfi -i testsrc2=size=352x240:rate=25 -t 1 -c:v mpeg1video -f mpeg"),
                  Subtypes::kMPEG1System},
                 {test::CachedMedia("clip.m1v",
                                    "-f lavfi -i testsrc2=size=352x240:rate=25 -t 3 -c:v mpeg1video -b:v 3M "
                                    "-f mpeg1video"),
                  Subtypes::kMPEG1Video},
                 {test::CachedMedia(
                      "clip.ts", "-f lavfi -i testsrc2=size=352x240:rate=25 -t 1 -c:v mpeg2video -f mpegts"),
                  Subtypes::kMPEG2Transport},
                 {test::PathOf(test::kVbrMp3), Subtypes::kMPEG1Audio},
                 {test::PathOf(test::kH264Mkv), Guid{}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        FileSourceFilter source;
        ASSERT_EQ(source.Load(row.path, nullptr), kOk);
        const std::vector<MediaType> types = source.FindPin(u"Output")->MediaTypes();
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(types[0].majorType, MediaTypes::kStream);
        EXPECT_EQ(types[0].subtype, row.subtype);
        std::string path;
        EXPECT_EQ(source.GetCurFile(path, nullptr), kOk);
        EXPECT_EQ(path, row.path);
    }
    FileSourceFilter missing;
    EXPECT_EQ(missing.Load("/nonexistent/clip.mpg", nullptr), kNotFound);
    // Filled beforehand, so that the empty path below must have been written by the call. After a
    // failed load there is no current file, which is reported as kFalse and not as an error.
    std::string path = "x";
    EXPECT_EQ(missing.GetCurFile(path, nullptr), kFalse);
    EXPECT_EQ(path, "");
}

TEST_F(MediaLayerFilters, TheSplitterOffersThePinsOfDecodableStreamsWithRealFormatBlocks) {
    auto splitter = Split(test::PathOf(test::kDvdMpg));
    // The navigation packs' data stream gets no pin.
    EXPECT_EQ(PinNames(*splitter), (std::vector<std::u16string>{u"Input", u"Video", u"AC3"}));

    const MediaType video = splitter->FindPin(u"Video")->MediaTypes().at(0);
    EXPECT_EQ(video.majorType, MediaTypes::kVideo);
    EXPECT_EQ(video.subtype, Subtypes::kMPEG2Video);
    EXPECT_EQ(video.formatType, FormatTypes::kMPEG2Video);
    const std::optional<BitmapInfoHeader> bitmap = FindBitmapHeader(video);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 720);
    EXPECT_EQ(bitmap->height, 480);
    // One frame at 30000/1001 a second lasts 333,666.67 units of 100 ns, and the fraction is cut
    // off.
    EXPECT_EQ(AverageTimePerFrame(video), 333'666);
    const std::optional<VideoInfoHeader2> header = ReadVideoInfoHeader2(video.format);
    ASSERT_TRUE(header);
    // The shape of the whole picture, not of the pixel grid: 720 by 480 would be 3:2.
    EXPECT_EQ(header->pictAspectRatioX, 4u);
    EXPECT_EQ(header->pictAspectRatioY, 3u);
    // The sequence header follows the fixed fields, its length at 116.
    const std::uint32_t sequence_bytes = ReadU32(video.format, 116);
    // Both sizes are checked before the slice below reads bytes 132 to 135.
    ASSERT_GE(video.format.size(), 132 + sequence_bytes);
    ASSERT_GT(sequence_bytes, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(video.format.begin() + 132, video.format.begin() + 136),
              (std::vector<std::uint8_t>{0, 0, 1, 0xB3}));

    const MediaType audio = splitter->FindPin(u"AC3")->MediaTypes().at(0);
    EXPECT_EQ(audio.subtype, Subtypes::kDolbyAC3);
    const std::optional<WaveFormatEx> wave = ReadWaveFormatEx(audio.format);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->formatTag, 0x2000);
    EXPECT_EQ(wave->channels, 2);
    EXPECT_EQ(wave->samplesPerSec, 48000u);
    // 448 kbit/s makes 56,000 bytes a second.
    EXPECT_EQ(wave->avgBytesPerSec, 448'000u / 8);
    ASSERT_TRUE(audio.facts);
    EXPECT_EQ(audio.facts->sub_stream_id, 0x80);

    // Disconnecting the input takes the outputs away.
    ASSERT_EQ(graph_.Disconnect(*splitter->FindPin(u"Input")), kOk);
    EXPECT_EQ(PinNames(*splitter), (std::vector<std::u16string>{u"Input"}));
}

TEST_F(MediaLayerFilters, ARendererOfTheSplittersOwnTypeTakesEachPacketAsTheContainerHoldsIt) {
    const std::string path = test::PathOf(test::kDvdMpg);
    auto splitter = Split(path);
    Pin& pin = *splitter->FindPin(u"AC3");
    const MediaType type = pin.MediaTypes().at(0);
    // Asking for the splitter's own compressed type keeps a decoder out, so the recorder sees the
    // packets themselves.
    auto sound = Record(pin, MediaTypes::kAudio, type);
    RunToCompletion();

    std::vector<std::vector<std::uint8_t>> packets;
    // A second demuxer reads the same file independently of the graph, and the stream index in the
    // type's facts picks out the packets of this pin.
    for (const platform::media::Packet& packet : test::AllPackets(*test::OpenDemuxer(path))) {
        if (packet.stream == type.facts->index) packets.emplace_back(packet.data.begin(), packet.data.end());
    }
    // Without this check two empty lists would pass as equal.
    ASSERT_FALSE(packets.empty());
    const std::vector<Recorder::Taken> taken = sound->Samples();
    ASSERT_EQ(taken.size(), packets.size());
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i].bytes, packets[i]) << "packet " << i;
}

TEST_F(MediaLayerFilters, TheSplitterRefusesBytesThatHoldNoMedium) {
    const test::TempDir folder;
    const std::string text = folder.Path() + "/notes.mpg";
    // The name ends in .mpg but the contents are 5,000 letters, so the refusal must come from the
    // bytes.
    test::WriteFile(text, std::string(5000, 'x'));
    auto source = Source(text);
    auto splitter = catalog_.Create(Classes::kDerozirMPEGSplitter);
    ASSERT_EQ(graph_.AddFilter(splitter, u"Derozir MPEG Splitter (RAZE)"), kOk);
    // Loading the file succeeds, as the source takes any bytes. The failure appears when the
    // splitter tries to read them, and it must leave no output pins behind.
    EXPECT_TRUE(Failed(graph_.ConnectDirect(*source->FindPin(u"Output"), *splitter->FindPin(u"Input"))));
    EXPECT_EQ(PinNames(*splitter), (std::vector<std::u16string>{u"Input"}));
}

TEST_F(MediaLayerFilters, DecodeEveryFrameUprightAndTimedFromTheContainersStart) {
    const std::string path = test::PathOf(test::kH264Mkv);
    auto splitter = Split(path);
    EXPECT_EQ(PinNames(*splitter), (std::vector<std::u16string>{u"Input", u"Video", u"Audio"}));
    auto pictures = Record(*splitter->FindPin(u"Video"), MediaTypes::kVideo, RGB32Of(1280, 720));
    auto sound = Record(*splitter->FindPin(u"Audio"), MediaTypes::kAudio, MakePCMAudioType(2, 48000, 16));
    RunToCompletion();

    const std::vector<Recorder::Taken> frames = pictures->Samples();
    ASSERT_EQ(frames.size(), 100u);
    const double video_start = splitter->FindPin(u"Video")->MediaTypes()[0].facts->start_time;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The file has 25 frames a second, so frame 26 is due 1.04 s after the first. Times count
        // from the container's start, hence the stream's own start is added.
        EXPECT_NEAR(ToSeconds(frames[i].start), video_start + 0.04 * i, 1e-6);
        EXPECT_EQ(frames[i].stop - frames[i].start, 400'000);
    }
    // A difference of 1 in a colour value is allowed for rounding in the conversion to RGB.
    EXPECT_LE(LargestDifference(Upright(frames[26].bytes, 1280 * 4), FfmpegFrame(path, 26, "bgra")), 1);

    const test::Bytes expected = test::FfmpegOutput(path, "-map 0:a -f s16le");
    // The sound has no such allowance and must match ffmpeg's byte for byte.
    EXPECT_EQ(sound->AllBytes(), std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST_F(MediaLayerFilters, StartAtTheFrameShownAtThePositionAndEndBeforeTheStop) {
    const std::string path = test::PathOf(test::kH264Mkv);
    auto splitter = Split(path);
    auto pictures = Record(*splitter->FindPin(u"Video"), MediaTypes::kVideo, RGB32Of(1280, 720));
    auto sound = Record(*splitter->FindPin(u"Audio"), MediaTypes::kAudio, MakePCMAudioType(2, 48000, 16));
    std::int64_t start = 10'200'000;  // 1.02 s
    std::int64_t stop = 20'000'000;
    // Set once both branches are connected and before the graph runs, so that picture and sound
    // both start at the new position.
    ASSERT_EQ(graph_.SetPositions(&start, IMediaSeeking::kAbsolutePositioning, &stop,
                                  IMediaSeeking::kAbsolutePositioning),
              kOk);
    RunToCompletion();

    // The video starts 0.021 s in, after the sound's priming: the frame shown at 1.02 s is the 24th.
    const double video_start = splitter->FindPin(u"Video")->MediaTypes()[0].facts->start_time;
    // (1.02 - 0.021) / 0.04 is 24.97, cut down to 24. Frame 24 runs from 0.981 to 1.021 s and so
    // covers the position, although it starts before it.
    const int first = int((1.02 - video_start) / 0.04);
    const std::vector<Recorder::Taken> frames = pictures->Samples();
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(ToSeconds(frames.front().start), video_start + 0.04 * first, 1e-6);
    EXPECT_LE(LargestDifference(Upright(frames.front().bytes, 1280 * 4), FfmpegFrame(path, first, "bgra")),
              1);
    // The last frame starts before the stop and reaches it or passes it: frame 49 runs from 1.981
    // to 2.021 s, and frame 50 would start too late.
    EXPECT_LT(frames.back().start, stop);
    EXPECT_GE(frames.back().stop, stop);

    // The sound is cut at the sample frames of the positions, and runs without gaps between; the
    // container's millisecond times place its start.
    const std::vector<Recorder::Taken> blocks = sound->Samples();
    ASSERT_FALSE(blocks.empty());
    EXPECT_NEAR(ToSeconds(blocks.front().start), 1.02, 1.0 / 48000);
    EXPECT_NEAR(ToSeconds(blocks.back().stop), 2.0, 0.001);
    for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_EQ(blocks[i].start, blocks[i - 1].stop);
    // 0.98 s of 16-bit stereo at 48,000 Hz is 188,160 bytes. The allowance of 192 bytes is 48
    // sample frames, or one millisecond.
    EXPECT_NEAR(double(sound->AllBytes().size()), 0.98 * 48000 * 4, 48 * 4);
}

TEST_F(MediaLayerFilters, PositionInFramesAndInBytes) {
    auto splitter = Split(test::PathOf(test::kDvdMpg));
    auto pictures = Record(*splitter->FindPin(u"Video"), MediaTypes::kVideo, RGB32Of(720, 480));
    IMediaSeeking& seeking = graph_;
    EXPECT_EQ(seeking.IsFormatSupported(TimeFormats::kFrame), kOk);
    EXPECT_EQ(seeking.IsFormatSupported(TimeFormats::kByte), kOk);
    std::int64_t frames = 0;
    ASSERT_EQ(seeking.ConvertTimeFormat(frames, TimeFormats::kFrame, 20'000'000, TimeFormats::kMediaTime),
              kOk);
    // Two seconds at 30000/1001 frames a second are 59.94 frames, rounded to the nearest.
    EXPECT_EQ(frames, 60);

    // From here on the graph's durations and positions are read as frames, so the 30 below is a
    // frame number.
    ASSERT_EQ(seeking.SetTimeFormat(TimeFormats::kFrame), kOk);
    std::int64_t duration = 0;
    ASSERT_EQ(seeking.GetDuration(duration), kOk);
    EXPECT_NEAR(double(duration), 60, 1);
    std::int64_t start = 30;
    ASSERT_EQ(seeking.SetPositions(&start, IMediaSeeking::kAbsolutePositioning, nullptr, 0), kOk);
    RunToCompletion();
    const std::vector<Recorder::Taken> taken = pictures->Samples();
    ASSERT_FALSE(taken.empty());
    // Frame 30 is 1.001 s into the container, where the picture that started before it still shows.
    const double position = 30 * 1001.0 / 30000;
    // The allowance of 1e-7 s is a single 100 ns unit, for the rounding of the start time.
    EXPECT_LE(ToSeconds(taken.front().start), position + 1e-7);
    EXPECT_GT(ToSeconds(taken.front().stop), position);

    // Bytes are the splitter's own unit, which the graph does not convert.
    auto& by_bytes = dynamic_cast<IMediaSeeking&>(*splitter);
    ASSERT_EQ(by_bytes.SetTimeFormat(TimeFormats::kByte), kOk);
    std::int64_t size = 0;
    ASSERT_EQ(by_bytes.GetDuration(size), kOk);
    // Measured in bytes, the duration is the size of the file.
    EXPECT_EQ(size, std::int64_t(test::ReadFile(test::PathOf(test::kDvdMpg)).size()));
    EXPECT_EQ(by_bytes.ConvertTimeFormat(frames, TimeFormats::kFrame, 100, TimeFormats::kByte),
              kNotImplemented);
}

TEST_F(MediaLayerFilters, RenderingAFileEndsOnTheDecodersAndTheSoundConverter) {
    const std::string path = test::PathOf(test::kU8Wav);
    auto splitter = Split(path);
    const MediaType wanted = MakePCMAudioType(2, 48000, 16);
    auto sound = Record(*splitter->FindPin(u"Audio"), MediaTypes::kAudio, wanted);
    // The 8-bit mono sound at 22,050 Hz reaches 16-bit stereo at 48,000 Hz through the wrapper.
    bool wrapped = false;
    // The graph added these filters itself while Record connected the pins, so they can be looked
    // for before anything plays.
    for (const auto& filter : graph_.EnumFilters()) wrapped |= filter->ClassId() == Classes::kACMWrapper;
    EXPECT_TRUE(wrapped);
    RunToCompletion();
    const test::Bytes expected = test::FfmpegOutput(path, "-f s16le -ac 2 -ar 48000");
    const std::vector<std::uint8_t> ours = sound->AllBytes();
    // The sizes must agree first, as the loop indexes both buffers by the length of ours.
    ASSERT_EQ(ours.size(), expected.size());
    int largest = 0;
    for (std::size_t i = 0; i + 1 < ours.size(); i += 2) {
        // Joins two little-endian bytes and brings back the sign: FF FF is 65,535 as an int and
        // becomes -1. Whole samples are compared, because a step from 255 to 256 would look like a
        // large difference in single bytes.
        const int a = std::int16_t(ours[i] | ours[i + 1] << 8);
        const int b = std::int16_t(expected[i] | expected[i + 1] << 8);
        largest = std::max(largest, std::abs(a - b));
    }
    EXPECT_LE(largest, 1);
}

TEST_F(MediaLayerFilters, TheDvDecoderTakesOnlyDv) {
    auto splitter = Split(test::PathOf(test::kDvAvi));
    auto pictures = Record(*splitter->FindPin(u"Video"), MediaTypes::kVideo, RGB32Of(720, 480));
    std::vector<Guid> classes;
    // Connecting alone settles which decoder is used, so the graph is not run here.
    for (const auto& filter : graph_.EnumFilters()) classes.push_back(filter->ClassId());
    EXPECT_NE(std::find(classes.begin(), classes.end(), Classes::kDerozirDVDecoder), classes.end());
    EXPECT_EQ(std::find(classes.begin(), classes.end(), Classes::kDerozirMPEGVideoDecoder), classes.end());
}

TEST_F(MediaLayerFilters, TheDvDecoderMakesPicturesOfTheResolutionAskedBeforeItConnects) {
    struct Case {
        std::int32_t resolution;
        std::int32_t width, height;
    };
    for (const Case& c : {Case{IIPDVDec::kFull, 720, 480}, Case{IIPDVDec::kHalf, 360, 240},
                          Case{IIPDVDec::kQuarter, 180, 120}, Case{IIPDVDec::kDC, 90, 60}}) {
        // A fresh graph for each size, because a decoder's size is fixed once it is connected. The
        // catalog is shared and graph_ stays empty.
        FilterGraph graph{&catalog_};
        graph.SetSyncSource(nullptr);
        auto source = std::make_shared<FileSourceFilter>();
        ASSERT_EQ(source->Load(test::PathOf(test::kDvAvi), nullptr), kOk);
        ASSERT_EQ(graph.AddFilter(source, u"File Source (Async.)"), kOk);
        auto splitter = catalog_.Create(Classes::kDerozirMPEGSplitter);
        ASSERT_EQ(graph.AddFilter(splitter, u"Splitter"), kOk);
        ASSERT_EQ(graph.ConnectDirect(*source->FindPin(u"Output"), *splitter->FindPin(u"Input")), kOk);
        auto decoder = std::make_shared<DVDecoderFilter>();
        ASSERT_EQ(graph.AddFilter(decoder, u"DV"), kOk);
        EXPECT_EQ(decoder->put_IPDisplay(999), kInvalidArgument);
        // Must come before the output pin connects; the refused 999 above leaves the decoder
        // usable.
        ASSERT_EQ(decoder->put_IPDisplay(c.resolution), kOk);
        ASSERT_EQ(graph.Connect(*splitter->FindPin(u"Video"), *decoder->Pins()[0]), kOk);
        // The recorder insists on this exact size, so the connection itself fails if the decoder
        // offers another.
        auto pictures = std::make_shared<Recorder>(MediaTypes::kVideo, RGB32Of(c.width, c.height));
        ASSERT_TRUE(Succeeded(graph.AddFilter(pictures, u"Recorder")));
        ASSERT_EQ(graph.Connect(*decoder->Pins()[1], pictures->Input()), kOk) << c.resolution;

        // The size goes with the connection: asking again for it is fine, another is refused.
        EXPECT_EQ(decoder->put_IPDisplay(c.resolution), kOk);
        EXPECT_EQ(decoder->put_IPDisplay(c.resolution == IIPDVDec::kFull ? IIPDVDec::kHalf : IIPDVDec::kFull),
                  kAlreadyConnected);
        std::int32_t resolution = 0;
        EXPECT_EQ(decoder->get_IPDisplay(resolution), kOk);
        EXPECT_EQ(resolution, c.resolution);

        ASSERT_EQ(graph.Run(), kOk);
        std::int32_t code = 0;
        ASSERT_EQ(graph.WaitForCompletion(120'000, code), kOk);
        graph.Stop();
        const std::vector<Recorder::Taken> frames = pictures->Samples();
        ASSERT_FALSE(frames.empty());
        // Four bytes a pixel: 1,382,400 at full size and 21,600 at 90 by 60. Widening the first
        // factor keeps the product out of 32-bit arithmetic.
        EXPECT_EQ(frames[0].bytes.size(), std::size_t(c.width) * c.height * 4) << c.resolution;
    }
}

TEST_F(MediaLayerFilters, TheVideoDecoderScalesForAnEncoderAsFfmpegDoesWhenAskedBeforeItConnects) {
    const std::string path = test::PathOf(test::kH264Mkv);
    auto splitter = Split(path);
    auto decoder = std::make_shared<VideoDecoderFilter>(VideoDecoderFilter::Codings::AllButDv);
    ASSERT_EQ(graph_.AddFilter(decoder, u"Decoder"), kOk);
    ASSERT_EQ(graph_.Connect(*splitter->FindPin(u"Video"), *decoder->Pins()[0]), kOk);
    EXPECT_EQ(decoder->PrepareForEncoding(0, 576), kInvalidArgument);
    EXPECT_EQ(decoder->PrepareForEncoding(720, -1), kInvalidArgument);
    // The input is already connected at this point; it is the output's connection that fixes the
    // size. The refused sizes above, zero and negative, do not stand in the way of a valid one.
    ASSERT_EQ(decoder->PrepareForEncoding(720, 576), kOk);
    auto pictures = std::make_shared<Recorder>(MediaTypes::kVideo, RGB32Of(720, 576));
    ASSERT_TRUE(Succeeded(graph_.AddFilter(pictures, u"Recorder")));
    ASSERT_EQ(graph_.Connect(*decoder->Pins()[1], pictures->Input()), kOk);

    // The size goes with the connection: asking again for it is fine, another is refused.
    EXPECT_EQ(decoder->PrepareForEncoding(720, 576), kOk);
    EXPECT_EQ(decoder->PrepareForEncoding(720, 480), kAlreadyConnected);
    RunToCompletion();

    const std::vector<Recorder::Taken> frames = pictures->Samples();
    ASSERT_EQ(frames.size(), 100u);
    // The picture is stretched to fill 720 by 576 without keeping its shape, so ffmpeg is given
    // both sides outright. The scaling method is named too, since another one would differ by more
    // than the 1 allowed.
    const test::Bytes scaled = test::FfmpegOutput(
        path, "-vf " + test::Quoted("select=eq(n\\,26),scale=720:576:flags=bicubic+accurate_rnd") +
                  " -frames:v 1 -f rawvideo -pix_fmt bgra");
    EXPECT_LE(LargestDifference(Upright(frames[26].bytes, 720 * 4), {scaled.begin(), scaled.end()}), 1);
}

TEST_F(MediaLayerFilters, TheRecordedTvSourceGivesTheStreamsAsTheFileStoresThem) {
    const std::string path = test::CachedMedia("rec.dvr-ms",
                                               "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i "
                                               "sine=frequency=440:sample_rate=48000 -t 3 "
                                               "-target ntsc-dvd -aspect 4:3 -ac 2 -b:a 192k -f asf");
    auto source = catalog_.Create(Classes::kStreamBufferSource);
    // This source splits the file itself, with no separate splitter, and its pins exist once the
    // file is loaded.
    ASSERT_EQ(dynamic_cast<IFileSourceFilter&>(*source).Load(path, nullptr), kOk);
    ASSERT_EQ(graph_.AddFilter(source, u"DVR Source"), kOk);
    EXPECT_EQ(PinNames(*source), (std::vector<std::u16string>{u"Video", u"AC3"}));
    EXPECT_EQ(source->FindPin(u"Video")->MediaTypes()[0].formatType, FormatTypes::kMPEG2Video);
    // No type is named, so the recorder takes the compressed stream as offered and no decoder
    // comes in.
    auto video = Record(*source->FindPin(u"Video"), MediaTypes::kVideo);
    auto audio = Record(*source->FindPin(u"AC3"), MediaTypes::kAudio);
    RunToCompletion();

    const test::Bytes elementary = test::FfmpegOutput(path, "-map 0:v -c copy -f mpeg2video");
    // EXPECT_TRUE over a plain comparison keeps a failure from printing both streams in full.
    EXPECT_TRUE(video->AllBytes() == std::vector<std::uint8_t>(elementary.begin(), elementary.end()));
    const test::Bytes ac3 = test::FfmpegOutput(path, "-map 0:a -c copy -f ac3");
    EXPECT_TRUE(audio->AllBytes() == std::vector<std::uint8_t>(ac3.begin(), ac3.end()));
    // At 192 kbit/s and 48,000 Hz an AC3 frame holds 1,536 samples in 768 bytes. 94 such frames
    // make 72,192 bytes, or 3.008 s, the first whole number of frames to cover 3 s.
    EXPECT_EQ(ac3.size(), 72'192u);
}

// The bytes that this process has read so far.
std::int64_t BytesRead() {
    // Linux keeps these counters for the whole process. rchar counts what read calls return, even
    // when it comes from the page cache, so a file read a second time still shows. The result is
    // -1 if the counter cannot be found.
    std::ifstream io("/proc/self/io");
    std::string field;
    std::int64_t value = 0;
    while (io >> field >> value) {
        if (field == "rchar:") return value;
    }
    return -1;
}

/// What a graph of its own made of a file up to its splitter: the bytes that opening it read and its
/// picture's width. Played to its end when asked, so that its demuxer has read the file.
struct Opening {
    std::int64_t bytes_read = 0;
    std::int32_t width = 0;
};

class KeptOpeningsTest : public MediaLayerFilters {
protected:
    /// `loaded` runs once the file source has opened the file, before the splitter reads it.
    Opening Open(const std::string& path, bool play = false, const std::function<void()>& loaded = {}) {
        // The graph and its filters end with this call, so an unplayed opening is given up on
        // return and can be handed to the next call.
        FilterGraph graph(&catalog_);
        graph.SetSyncSource(nullptr);
        const std::int64_t before = BytesRead();
        auto source = std::make_shared<FileSourceFilter>();
        EXPECT_EQ(source->Load(path, nullptr), kOk);
        if (loaded) loaded();
        EXPECT_EQ(graph.AddFilter(source, u"File Source (Async.)"), kOk);
        auto splitter = catalog_.Create(Classes::kDerozirMPEGSplitter);
        EXPECT_EQ(graph.AddFilter(splitter, u"Derozir MPEG Splitter (RAZE)"), kOk);
        EXPECT_EQ(graph.ConnectDirect(*source->FindPin(u"Output"), *splitter->FindPin(u"Input")), kOk);
        // Counted before any playing, so that only the opening is measured. The width stays 0 for
        // a file without a video pin.
        Opening opening{BytesRead() - before, 0};
        Pin* video = splitter->FindPin(u"Video");
        if (video == nullptr) return opening;
        opening.width = video->MediaTypes().at(0).facts->width;
        if (play) {
            auto recorder = std::make_shared<Recorder>(MediaTypes::kVideo);
            EXPECT_TRUE(Succeeded(graph.AddFilter(recorder, u"Recorder")));
            EXPECT_EQ(graph.Connect(*video, recorder->Input()), kOk);
            EXPECT_EQ(graph.Run(), kOk);
            std::int32_t code = 0;
            EXPECT_EQ(graph.WaitForCompletion(120'000, code), kOk);
            EXPECT_EQ(graph.Stop(), kOk);
            // Complete only if the demuxer starts at the beginning, even one that was handed on.
            EXPECT_EQ(recorder->Samples().size(), 100u);
        }
        return opening;
    }

    test::TempDir folder;
    // Declared after folder, whose path it needs when it is initialised.
    const std::string film = folder.Path() + "/film.mkv";
    /// Whether the splitter read the file's header and first packets, which take far more than the 4096
    /// bytes by which the file source names a container (and the reading of the count itself).
    static bool ReadTheFile(const Opening& opening) { return opening.bytes_read > 2 * 4096; }
};

TEST_F(KeptOpeningsTest, AnUnreadOpeningIsHandedToTheNextGraphOfTheFileWhileOneLives) {
    std::filesystem::copy_file(test::PathOf(test::kH264Mkv), film);
    // With no KeptOpenings alive, nothing is handed on and both calls read the file.
    EXPECT_TRUE(ReadTheFile(Open(film)));
    EXPECT_TRUE(ReadTheFile(Open(film)));
    {
        // Handing on lasts as long as this object does, so the block sets its limits.
        const KeptOpenings kept;
        EXPECT_TRUE(ReadTheFile(Open(film)));
        // Handed on, it still plays the whole film.
        const Opening handed = Open(film, true);
        EXPECT_FALSE(ReadTheFile(handed));
        EXPECT_EQ(handed.width, 1280);
        // A demuxer that has read the file is not handed on.
        EXPECT_TRUE(ReadTheFile(Open(film)));
    }
    // The opening left over from the block must not be used, and this one must not be kept either:
    // the next call reads the file again.
    Open(film);
    EXPECT_TRUE(ReadTheFile(Open(film)));
}

TEST_F(KeptOpeningsTest, AFileChangedSinceItWasOpenedIsOpenedAgain) {
    // The two files differ in picture width, 720 here against 1280 for the film, so the width
    // tells which one was really opened.
    const std::string other = folder.Path() + "/other.avi";
    std::filesystem::copy_file(test::PathOf(test::kDvAvi), other);
    for (const bool while_held : {false, true}) {
        for (const test::FileChange& change : test::kFileChanges) {
            SCOPED_TRACE(std::string(change.name) + (while_held ? " while its source holds it" : ""));
            // Every pass starts from the original film, since the pass before it left the path
            // changed.
            std::filesystem::copy_file(test::PathOf(test::kH264Mkv), film,
                                       std::filesystem::copy_options::overwrite_existing);
            // Made anew in each pass, so no opening carries over from an earlier change.
            const KeptOpenings kept;
            const auto make = [&] { change.make(other, film); };
            if (while_held) {
                // The source has opened the film; by the time the splitter reads it, the path names others.
                Open(film, false, make);
            } else {
                EXPECT_EQ(Open(film).width, 1280);
                make();
            }
            // An opening of the old contents may be on hand by now; it must be passed over and the
            // file read afresh.
            const Opening changed = Open(film);
            EXPECT_TRUE(ReadTheFile(changed));
            EXPECT_EQ(changed.width, 720);
        }
    }
}

TEST_F(MediaLayerFilters, TheFileReadersReadOnlyAsfFiles) {
    auto reader = catalog_.Create(Classes::kWMAsfReader);
    auto& file = dynamic_cast<IFileSourceFilter&>(*reader);
    // A refused file leaves the reader without pins and free to load another.
    EXPECT_EQ(file.Load(test::PathOf(test::kH264Mkv), nullptr), kUnsupportedStream);
    EXPECT_EQ(reader->PinCount(), 0u);
    ASSERT_EQ(file.Load(test::PathOf(test::kWmv2Wmv), nullptr), kOk);
    EXPECT_EQ(PinNames(*reader), (std::vector<std::u16string>{u"Video", u"Audio"}));
    EXPECT_EQ(reader->FindPin(u"Video")->MediaTypes()[0].subtype, Guid::FromFourCC(FileOrderFourCC("WMV2")));
    EXPECT_EQ(reader->FindPin(u"Audio")->MediaTypes()[0].subtype, Subtypes::kWindowsMediaAudio);
    // Once a file is loaded the reader takes no second one, not even the same file.
    EXPECT_EQ(file.Load(test::PathOf(test::kWmv2Wmv), nullptr), kUnexpected);
}

}  // namespace
}  // namespace DirectShow
