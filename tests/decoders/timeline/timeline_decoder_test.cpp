/*
 * Loads XML timelines into a DirectShowDecoder and checks the pictures, sound, facts and positions
 * it gives against ffmpeg's decoding of the media that were cut. GrabAt and DecodeSound turn the
 * decoder's output into plain bytes, and LargestDifference measures how far two pictures lie
 * apart. The tests register the filters in the shared catalogue before loading. Most use one
 * edited timeline of 3 s at 25 pictures a second; others write small timelines of their own to
 * test the choice of groups, refusals and sound conversion.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decoders/directshow/directshow_decoder.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/pin.h"
#include "decoders/media_info.h"
#include "platform/clock.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"
#include "support/timeline_media.h"
#include "support/xtl_writer.h"

namespace {

using test::Bytes;

using namespace test::timeline;

// Fills the one catalogue that the process shares, and is called at the start of each test, so no
// test depends on another having run first.
void RegisterFilters() {
    DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
    DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
}

/// The grab's BGRA rows, top row first.
Bytes GrabAt(DirectShowDecoder& decoder, double time) {
    std::int32_t size = 0;
    // An empty buffer makes the call return 1 and report the size needed.
    EXPECT_EQ(decoder.GetCurrentImage(time, size, {}), 1);
    Bytes frame(static_cast<std::size_t>(size));
    // The time of -1.0 asks for no new position, so this fetches the picture that the first call
    // moved to.
    EXPECT_EQ(decoder.GetCurrentImage(-1.0, size, frame), 0) << time << " s";
    const auto header = DirectShow::ReadBitmapInfoHeader(frame);
    // The rows are cut out below with fixed sizes, so any other depth or size must end here. The
    // caller then gets an empty result.
    if (!header || header->bitCount != 32 || header->width != kWidth || header->height != kHeight) {
        ADD_FAILURE() << "no 32-bit frame of the group's size at " << time << " s";
        return {};
    }
    Bytes rows;
    const std::size_t row = std::size_t(kWidth) * 4;
    // The bitmap has a positive height and so keeps its bottom row first, after 40 bytes of
    // header. Going from the last stored row to the first puts the top row in front.
    for (std::int32_t y = kHeight - 1; y >= 0; --y) {
        const auto start = frame.begin() + 40 + std::ptrdiff_t(std::size_t(y) * row);
        rows.insert(rows.end(), start, start + std::ptrdiff_t(row));
    }
    return rows;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
    // 256 is more than two bytes can differ by, so pictures of unequal size fail whatever the
    // tolerance.
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

/// The timeline's sound from its start to `end`, 16-bit stereo at 48 kHz.
Bytes DecodeSound(DirectShowDecoder& decoder, double end) {
    Bytes pcm;
    // The sound arrives in pieces, which are joined in the order they come.
    const auto collect = [&](std::span<const std::uint8_t> bytes) {
        pcm.insert(pcm.end(), bytes.begin(), bytes.end());
    };
    EXPECT_EQ(decoder.DecodeAudio(2, 48000, 16, 0.0, end, collect, {}, nullptr), 0);
    return pcm;
}

// A picture of the group shows what its cut shows at the same time of the cut's medium; where no cut lies
// it is black.
TEST(TimelineDecoder, ShowsTheCutsFramesAndBlackBetweenThem) {
    RegisterFilters();
    test::TempDir folder;
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(EditedTimeline(folder), AVDecoderAPI::OpenMode::Frames), 0);

    struct Case {
        double time;
        std::string medium;
        int picture;  ///< Of the medium.
    };
    // Group picture 12 starts at 0.48 s; picture 37 at 1.48 s, 0.98 s into the counting medium, whose
    // picture 24 shows then; picture 68 at 2.72 s, 1.22 s into the moving one.
    for (const Case& c : {Case{0.5, MovingPictures(), 12}, Case{1.5, CountingPictures(), 24},
                          Case{2.75, MovingPictures(), 30}, Case{0.0, MovingPictures(), 0}}) {
        // The times fall inside a picture and not on its start: 0.98 s x 25 is 24.5, so picture 24
        // is showing, and 1.22 s x 25 is 30.5, so picture 30. One level of difference is allowed
        // in a channel.
        const Bytes grab = GrabAt(decoder, c.time);
        EXPECT_LE(LargestDifference(grab, FfmpegPicture(c.medium, c.picture)), 1) << c.time << " s";
    }
    const Bytes gap = GrabAt(decoder, 2.2);
    // GrabAt returns nothing when it fails, and the loop below would pass on an empty picture
    // without this check.
    ASSERT_EQ(gap.size(), std::size_t(kWidth) * kHeight * 4);
    // Blue, green and red must all be zero; the fourth byte of the pixel is left out.
    for (std::size_t i = 0; i < gap.size(); i += 4)
        ASSERT_EQ(gap[i] | gap[i + 1] | gap[i + 2], 0) << "black in the gap, pixel " << i / 4;

    // The grabs took the sound off the timeline's renderer, and gave it back.
    auto* sound = dynamic_cast<DirectShow::Filter*>(decoder.Graph()->BasicAudio());
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->Pins().front()->IsConnected());
}

TEST(TimelineDecoder, DescribesItsGroups) {
    RegisterFilters();
    test::TempDir folder;
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(EditedTimeline(folder), AVDecoderAPI::OpenMode::Frames), 0);
    // These calls answer 0 for yes and -1 for no, so a plain truth test would read them the wrong
    // way round.
    EXPECT_EQ(decoder.HasVideo(), 0);
    EXPECT_EQ(decoder.HasAudio(), 0);

    MediaInfo info;
    ASSERT_EQ(decoder.GetMediaInfo(info), 0);
    EXPECT_EQ(info.kind, MediaKindCode::Video) << "group types are of no identified format";
    ASSERT_EQ(info.video.size(), 1u);
    ASSERT_EQ(info.audio.size(), 1u);
    // Stream numbers start at 1 and run on across the kinds, so the sound is 2 although it is the
    // first audio entry.
    EXPECT_EQ(info.video[0].streamNumber, 1);
    EXPECT_EQ(info.audio[0].streamNumber, 2);
    EXPECT_EQ(info.video[0].width, kWidth);
    EXPECT_EQ(info.video[0].height, kHeight);
    EXPECT_DOUBLE_EQ(info.video[0].frameRate, kRate);
    EXPECT_DOUBLE_EQ(info.video[0].frameDuration, 1.0 / kRate);
    EXPECT_EQ(info.audio[0].sampleRate, 48000u);
    EXPECT_EQ(info.audio[0].channels, 2u);

    std::int64_t frames = 0;
    double seconds = 0.0;
    ASSERT_EQ(decoder.GetLength(frames, seconds), 0);
    EXPECT_DOUBLE_EQ(seconds, 3.0);
    EXPECT_EQ(frames, 75);
    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_EQ(decoder.GetVideoSize(width, height), 0);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // Unloading takes the groups away, and the decoder then answers as one without video.
    EXPECT_EQ(decoder.Unload(), 0);
    EXPECT_EQ(decoder.HasVideo(), -1);
}

// Only the first group of a kind counts; a timeline of sound alone has no video, and runs at its rate.
TEST(TimelineDecoder, TakesTheFirstGroupOfEachKind) {
    RegisterFilters();
    test::TempDir folder;
    test::XtlGroup first;
    first.clips = {{MovingPictures(), 0.0, 1.0, 0.0}};
    // A copy of the first group that differs in its size alone, so the size reported tells which
    // of the two was taken.
    test::XtlGroup larger = first;
    larger.width = 640;
    larger.height = 480;
    test::XtlGroup sound;
    sound.video = false;
    sound.frameRate = 50.0;
    sound.clips = {{Tone(), 0.0, 1.0, 0.0}};
    test::WriteFile(folder / "two.xtl", test::XtlDocument({first, larger, sound}));
    test::WriteFile(folder / "sound.xtl", test::XtlDocument({sound}));

    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(folder / "two.xtl", AVDecoderAPI::OpenMode::Frames), 0);
    std::int32_t width = 0;
    std::int32_t height = 0;
    ASSERT_EQ(decoder.GetVideoSize(width, height), 0);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    // Loaded over the first timeline without an Unload between; nothing of its video may remain.
    ASSERT_EQ(decoder.Load(folder / "sound.xtl", AVDecoderAPI::OpenMode::Frames), 0);
    EXPECT_EQ(decoder.HasVideo(), -1);
    EXPECT_EQ(decoder.HasAudio(), 0);
    std::int64_t frames = 0;
    double seconds = 0.0;
    ASSERT_EQ(decoder.GetLength(frames, seconds), 0);
    EXPECT_EQ(frames, 50) << "a second at the sound group's rate";
}

// The sound of the timeline is the cut's, at its place, with silence around it.
TEST(TimelineDecoder, DecodesTheSoundOfItsCuts) {
    RegisterFilters();
    test::TempDir folder;
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(EditedTimeline(folder), AVDecoderAPI::OpenMode::Frames), 0);
    const Bytes pcm = DecodeSound(decoder, 2.0);
    // 2 s of 48,000 samples, two channels of two bytes: 192,000 bytes a second.
    ASSERT_EQ(pcm.size(), 384'000u);
    const Bytes tone = test::FfmpegOutput(Tone(), "-f s16le -ac 2 -ar 48000");
    // Half a second in, where the cut starts. It lasts 1 s, or 192,000 bytes, and begins 0.25 s
    // into the tone, at byte 48,000, so the tone must be at least 1.25 s long.
    const auto cut = pcm.begin() + 96'000;
    EXPECT_TRUE(std::all_of(pcm.begin(), cut, [](std::uint8_t b) { return b == 0; })) << "silence before";
    EXPECT_TRUE(std::equal(cut, cut + 192'000, tone.begin() + 48'000)) << "the tone from 0.25 s";
    EXPECT_TRUE(std::all_of(cut + 192'000, pcm.end(), [](std::uint8_t b) { return b == 0; }))
        << "silence after";
}

TEST(TimelineDecoder, RefusesTimelinesItCannotPlay) {
    RegisterFilters();
    test::TempDir folder;
    test::XtlGroup missing;
    // Names a medium that is not written to the folder.
    missing.clips = {{folder / "gone.mkv", 0.0, 1.0, 0.0}};
    test::XtlGroup soundless;
    // A sound group whose clip is taken from the medium of pictures.
    soundless.video = false;
    soundless.clips = {{MovingPictures(), 0.0, 1.0, 0.0}};
    test::WriteFile(folder / "missing.xtl", test::XtlDocument({missing}));
    test::WriteFile(folder / "soundless.xtl", test::XtlDocument({soundless}));
    // Written by hand, with an effect inside the clip.
    test::WriteFile(folder / "effect.xtl", "<timeline><group type=\"video\"><track><clip src=\"" +
                                               MovingPictures() +
                                               "\" stop=\"1\"><effect/></clip></track></group></timeline>");
    // The last name has no file behind it. Its extension in capitals still leads to the message
    // about timelines.
    const struct {
        std::string name;
        std::string why;
    } cases[] = {{"missing.xtl", "the media of the timeline cannot be played"},
                 {"soundless.xtl", "the media of the timeline cannot be played"},
                 {"effect.xtl", "the timeline does more than cut, which is not read"},
                 {"absent.XTL", "no timeline that can be read"}};
    for (const auto& c : cases) {
        // Made anew for each case, so the text compared below is the single line of this load and
        // nothing else.
        const test::CapturedDiagnostics diagnostics;
        DirectShowDecoder decoder;
        EXPECT_EQ(decoder.Load(folder / c.name, AVDecoderAPI::OpenMode::Frames), -1) << c.name;
        EXPECT_EQ(decoder.HasVideo(), -1) << c.name;
        // Unloading succeeds even though nothing was loaded.
        EXPECT_EQ(decoder.Unload(), 0);
        EXPECT_EQ(diagnostics.Text(), folder / c.name + ": " + c.why + "\n");
    }
}

}  // namespace

namespace {

// Played in a window, a timeline keeps to the clock and is positioned by time and by the group's frames.
TEST(TimelineDecoder, PlaysOnTheClock) {
    RegisterFilters();
    test::TempDir folder;
    platform::ManualClock clock;
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(EditedTimeline(folder), AVDecoderAPI::OpenMode::Playback), 0);

    EXPECT_EQ(decoder.Pause(), 0);
    EXPECT_EQ(decoder.Seek(2.0), 0);
    double position = 0.0;
    EXPECT_EQ(decoder.GetPosition(position), 0);
    // 0.04 s is one picture at 25 a second.
    EXPECT_NEAR(position, 2.0, 0.04);
    EXPECT_EQ(decoder.Run(true), 0);
    clock.Advance(500);
    EXPECT_EQ(decoder.GetPosition(position), 0);
    EXPECT_NEAR(position, 2.5, 0.04);
    EXPECT_EQ(decoder.IsDone(), -1);
    // Takes the position from 2.5 s past the end at 3 s, so the graph can complete.
    clock.Advance(1'000);
    std::int32_t code = 0;
    // Completion is waited for, up to 10 s, rather than expected at once when the clock is moved.
    ASSERT_EQ(decoder.Graph()->WaitForCompletion(10'000, code), DirectShow::kOk);
    EXPECT_EQ(code, DirectShow::EventCodes::kComplete);
    // The completion's event is there to be read as soon as the wait ends.
    EXPECT_EQ(decoder.IsDone(), 0);

    // Stopping goes back to the start, as the position of 0 shows.
    EXPECT_EQ(decoder.Stop(true), 0);
    EXPECT_EQ(decoder.GetPosition(position), 0);
    EXPECT_DOUBLE_EQ(position, 0.0);
    // Frame 50 at 25 a second is the 2.0 s checked below.
    EXPECT_EQ(decoder.SeekFrame(50), 0);
    std::int64_t frame = 0;
    EXPECT_EQ(decoder.GetFramePosition(frame), 0);
    EXPECT_EQ(frame, 50);
    EXPECT_EQ(decoder.GetPosition(position), 0);
    EXPECT_DOUBLE_EQ(position, 2.0);
}

}  // namespace

namespace {

// Sound of another rate and layout plays in the group's: as ffmpeg converts it, from the cut's start.
TEST(TimelineDecoder, ConvertsTheSoundOfACutToTheGroupsFormat) {
    RegisterFilters();
    test::TempDir folder;
    const std::string mono = test::CachedMedia(
        "timeline_mono.wav", "-f lavfi -i sine=frequency=1000:sample_rate=44100 -t 2 -ac 1 -c:a pcm_s16le");
    test::XtlGroup sound;
    sound.video = false;
    // From 0 to 1 s in the timeline, taken from 0.5 s on in the medium, which is the -ss 0.5 of
    // the reference.
    sound.clips = {{mono, 0.0, 1.0, 0.5}};
    test::WriteFile(folder / "mono.xtl", test::XtlDocument({sound}));
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(folder / "mono.xtl", AVDecoderAPI::OpenMode::Frames), 0);
    const Bytes pcm = DecodeSound(decoder, 1.0);
    ASSERT_EQ(pcm.size(), 192'000u);
    const Bytes expected = test::FfmpegOutput(mono, "-ss 0.5 -t 1 -f s16le -ac 2 -ar 48000");
    // The reference may be longer, but the loop reads as many bytes of it as the decoder gave.
    ASSERT_GE(expected.size(), pcm.size());
    int largest = 0;
    // Two bytes, low one first, make a sample, and the conversion to 16 bits restores the sign: FF
    // FF is 65,535 before it and -1 after. Comparing single bytes would turn a step from 255 to
    // 256 into a large difference.
    for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const int got = std::int16_t(pcm[i] | (pcm[i + 1] << 8));
        const int want = std::int16_t(expected[i] | (expected[i + 1] << 8));
        largest = std::max(largest, std::abs(got - want));
    }
    EXPECT_LE(largest, 1);
}

}  // namespace
