/*
 * Runs the decoder on a made-up medium from the test catalogue: loading, facts, frame grabs,
 * stream selection, transport, windows and the filters that end the video. Most tests build the
 * catalogue first, load a clip, then check return codes and look into the decoder's graph. Success
 * is 0 and refusal -1, also for yes-or-no questions such as HasVideo, where 0 means yes; a size
 * query for a frame answers 1.
 */
#include "decoders/directshow/directshow_decoder.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "decoders/directshow/test_media_graph.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/timing_facets.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "platform/clock.h"
#include "surfaces/av_window.h"

namespace {

using DirectShow::BitmapInfoHeader;
using DirectShow::testing::TestMediaCatalogue;

constexpr const char* kClip = "/media/clip.test";
/// A mode that leaves the video end to the graph.
constexpr auto kNoVideoEnd = static_cast<AVDecoderAPI::OpenMode>(0);
// A frame is a 40-byte bitmap header followed by four bytes for each pixel.
constexpr std::size_t kFrameBytes = 40 + DirectShow::testing::kWidth * DirectShow::testing::kHeight * 4;

// Builds a header followed at once by pixel rows, all of one byte value, so that any changed byte
// stands out. A negative height marks rows stored from the top down, hence the absolute value for
// the size.
std::vector<std::uint8_t> PackedDib(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                    std::uint8_t fill) {
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bitCount = bits;
    auto dib = DirectShow::ToBytes(header);
    dib.resize(dib.size() + DirectShow::BitmapRowBytes(width, bits) * std::abs(height), fill);
    return dib;
}

TEST(DirectShowDecoder, GivesItsFixedAnswersLoadedOrNot) {
    // Declared before the decoder, so it is destroyed after it.
    TestMediaCatalogue media;
    for (const bool loaded : {false, true}) {
        DirectShowDecoder decoder;
        if (loaded) {
            ASSERT_EQ(decoder.Load(kClip, kNoVideoEnd), 0);
        }
        AVWindow* window = nullptr;
        EXPECT_EQ(decoder.SetAudioWindow(window, WindowSystem::kNoWindow), -99);
        EXPECT_EQ(decoder.FastForward(2), -1);
        EXPECT_EQ(decoder.Rewind(2), -1);
        // The answer is the first argument handed back, not a status.
        EXPECT_EQ(decoder.SetFrameHint(7, 9), 7u);
        EXPECT_EQ(decoder.Unload(), 0);
        // Unloading twice, or with nothing loaded, also succeeds.
        EXPECT_EQ(decoder.Unload(), 0);
    }
}

TEST(DirectShowDecoder, SetsTheAlphaOfEveryPixelOfA32BitFrameOnly) {
    struct Case {
        std::int32_t height;
        std::uint16_t bits;
        std::uint8_t alpha;
    };
    // Only the 32-bit picture with a positive height changes. The 24-bit one has no alpha byte,
    // and the one stored from the top down keeps its fill of 9.
    for (const Case& c : {Case{3, 32, 255}, Case{3, 24, 9}, Case{-3, 32, 9}}) {
        auto dib = PackedDib(5, c.height, c.bits, 9);
        DirectShowDecoder::SetDibAlpha(dib, 255);
        // Pixels start after the 40-byte header, and alpha is the last of each four bytes. Where 9
        // is expected as alpha, the whole picture must be as it was.
        for (std::size_t at = 40; at < dib.size(); ++at)
            EXPECT_EQ(dib[at], (at - 40) % 4 == 3 ? c.alpha : 9) << c.bits << " bits, byte " << at;
    }
}

TEST(DirectShowDecoder, GathersTheFactsOfAFileWhenItLoads) {
    // 100 frames at 25 a second make the four seconds expected below; the second number is the
    // count of sound streams.
    TestMediaCatalogue media(100, 1);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(kClip, AVDecoderAPI::OpenMode::Frames), 0);

    std::int64_t frames = 0;
    double seconds = 0.0;
    EXPECT_EQ(decoder.GetLength(frames, seconds), 0);
    EXPECT_EQ(frames, 100);
    EXPECT_DOUBLE_EQ(seconds, 4.0);
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(decoder.GetVideoSize(width, height), 0);
    EXPECT_EQ(width, DirectShow::testing::kWidth);

    MediaInfo record;
    ASSERT_EQ(decoder.GetMediaInfo(record), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(record.kind), 0x30006u);
    ASSERT_EQ(record.video.size(), 1u);
    ASSERT_EQ(record.audio.size(), 1u);
    // Streams are numbered from 1 across both kinds, so the first sound stream is 2.
    EXPECT_EQ(record.video[0].streamNumber, 1);
    EXPECT_DOUBLE_EQ(record.video[0].frameRate, 25.0);
    EXPECT_EQ(record.audio[0].streamNumber, 2);
    EXPECT_EQ(record.audio[0].sampleRate, 48'000u);
    EXPECT_EQ(record.imageCount, 100);

    // Nothing of this medium is a fact of the next.
    decoder.Unload();
    EXPECT_EQ(decoder.GetVideoSize(width, height), -1);
    EXPECT_EQ(decoder.GetLength(frames, seconds), -1);
    // The count held 100 from the earlier call, so the zero shows that a failing call clears it
    // too.
    EXPECT_EQ(frames, 0);
}

TEST(DirectShowDecoder, GrabsTheFrameShownAtATimeAndTheLastPastTheEnd) {
    TestMediaCatalogue media(100, 1);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(kClip, AVDecoderAPI::OpenMode::Frames), 0);

    struct Case {
        double time;
        int frame;
    };
    // The frame is the time times 25, rounded down and held at the last: 1.02 gives 25.5 and so
    // frame 25, and 4.5 gives 112.5 and so 99. The step from 3.5 back to 0.5 makes the same
    // decoder go backwards.
    for (const Case& c : {Case{0.0, 0}, Case{1.0, 25}, Case{1.02, 25}, Case{3.5, 87}, Case{0.5, 12},
                          Case{4.5, 99}, Case{9.0, 99}}) {
        std::int32_t size = 0;
        // A grab takes two calls. With an empty buffer the first moves to the time and reports the
        // size, answering 1; the second passes -1.0 to take the frame already chosen.
        ASSERT_EQ(decoder.GetCurrentImage(c.time, size, {}), 1);
        ASSERT_EQ(size, static_cast<std::int32_t>(kFrameBytes));
        // 0xEE is neither a frame number used here nor the alpha value, so a byte left unwritten
        // would be noticed.
        std::vector<std::uint8_t> frame(size, 0xEE);
        ASSERT_EQ(decoder.GetCurrentImage(-1.0, size, frame), 0) << c.time;

        const auto header = DirectShow::ReadBitmapInfoHeader(frame);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->bitCount, 32);
        EXPECT_EQ(header->compression, BitmapInfoHeader::kCompressionRGB);
        // The test medium paints frame n with the value n, so the colour bytes tell which frame
        // came out.
        for (std::size_t at = 40; at < frame.size(); ++at)
            ASSERT_EQ(frame[at], (at - 40) % 4 == 3 ? 255 : c.frame) << c.time << " s, byte " << at;
    }

    // A buffer shorter than the frame is refused, and nothing is written into it.
    std::vector<std::uint8_t> short_buffer(kFrameBytes - 1, 0xEE);
    std::int32_t size = 0;
    EXPECT_EQ(decoder.GetCurrentImage(1.0, size, short_buffer), -1);
    EXPECT_TRUE(std::all_of(short_buffer.begin(), short_buffer.end(), [](auto b) { return b == 0xEE; }));
}

TEST(DirectShowDecoder, AGrabOfAMediumWithoutPicturesTakesNoFrameAndFails) {
    TestMediaCatalogue media(0, 1);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(kClip, AVDecoderAPI::OpenMode::Frames), 0);
    std::int32_t size = 0;
    // The size query still answers 1 without pictures; the failure comes when the frame itself is
    // asked for.
    ASSERT_EQ(decoder.GetCurrentImage(0.0, size, {}), 1);
    std::vector<std::uint8_t> frame(size, 0xEE);
    EXPECT_EQ(decoder.GetCurrentImage(-1.0, size, frame), -1);
}

// Looks at the source's output pin n, counted from 0. Pin 0 is the video here, so the sound on pin
// 1 is stream number 2. The clip must be loaded and the pin must exist, as both are used
// unchecked.
bool SoundStreamConnected(const DirectShowDecoder& decoder, int n) {
    std::shared_ptr<DirectShow::Filter> source;
    DirectShowUtils::FindFileSource(*decoder.Graph(), source);
    return DirectShowUtils::GetOutputPin(*source, n)->IsConnected();
}

TEST(DirectShowDecoder, SelectsTheStreamOfAKindByItsNumberAndCutsTheOthers) {
    TestMediaCatalogue media(100, 2);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(kClip, kNoVideoEnd), 0);
    // After loading, both sound streams are connected; selecting one is what cuts the other.
    ASSERT_TRUE(SoundStreamConnected(decoder, 1));
    ASSERT_TRUE(SoundStreamConnected(decoder, 2));

    // Stream numbers as the decoder takes them, with 0 asking for the first of its kind.
    const std::uint32_t third = 3, second = 2, first = 0, video = 1, none = 9;
    EXPECT_EQ(decoder.SetPosition(AVDecoderAPI::StreamKind::Audio, &third, true), 0);
    EXPECT_FALSE(SoundStreamConnected(decoder, 1));
    EXPECT_TRUE(SoundStreamConnected(decoder, 2));
    EXPECT_EQ(decoder.SetPosition(AVDecoderAPI::StreamKind::Audio, &second, true), 0);
    EXPECT_TRUE(SoundStreamConnected(decoder, 1));
    EXPECT_FALSE(SoundStreamConnected(decoder, 2));
    EXPECT_EQ(decoder.HasAudio(), 0);

    EXPECT_EQ(decoder.SetPosition(AVDecoderAPI::StreamKind::Video, &first, true), 0);
    // Stream 1 exists but is the video, and stream 9 does not exist: a number must fit the kind
    // asked for.
    EXPECT_EQ(decoder.SetPosition(AVDecoderAPI::StreamKind::Audio, &video, true), -1);
    EXPECT_EQ(decoder.SetPosition(AVDecoderAPI::StreamKind::Audio, &none, true), -1);
    EXPECT_EQ(decoder.SetPosition(AVDecoderAPI::StreamKind::Audio, nullptr, true), 0) << "the first";
    EXPECT_TRUE(SoundStreamConnected(decoder, 1));

    // By the ids of an MPEG container, as the engine's own index names the streams.
    EXPECT_EQ(decoder.SelectContainerStream(AVDecoderAPI::StreamKind::Audio, 0xBD, 0x81), 0);
    EXPECT_FALSE(SoundStreamConnected(decoder, 1));
    EXPECT_TRUE(SoundStreamConnected(decoder, 2));
    EXPECT_EQ(decoder.SelectContainerStream(AVDecoderAPI::StreamKind::Audio, 0xBD, 0x85), -1);
    EXPECT_EQ(decoder.SelectContainerStream(AVDecoderAPI::StreamKind::Video, 0xBD, 0x80), -1);
    // The two refused selections have left the earlier choice connected.
    EXPECT_TRUE(SoundStreamConnected(decoder, 2));

    DirectShowDecoder empty;
    EXPECT_EQ(empty.SetPosition(AVDecoderAPI::StreamKind::Video, &first, true), -1);
    EXPECT_EQ(empty.SelectContainerStream(AVDecoderAPI::StreamKind::Audio, 0xBD, 0x80), -1);
}

TEST(DirectShowDecoder, PlaysPausesSeeksAndStopsOnTheClock) {
    TestMediaCatalogue media(100, 1);
    // Time moves when the test advances it, in milliseconds, so positions do not depend on the
    // machine's speed.
    platform::ManualClock clock;
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(kClip, kNoVideoEnd), 0);

    EXPECT_EQ(decoder.Pause(), 0);
    EXPECT_EQ(decoder.IsPaused(), 0);
    EXPECT_EQ(decoder.Seek(2.0), 0);
    double position = 0.0;
    EXPECT_EQ(decoder.GetPosition(position), 0);
    // The tolerance is one frame, 1/25 s.
    EXPECT_NEAR(position, 2.0, 0.04);
    std::int64_t frame = 0;
    // After a seek by time there is no frame position; the seek by frame at the end of the test
    // makes it available.
    EXPECT_EQ(decoder.GetFramePosition(frame), -1);

    EXPECT_EQ(decoder.Run(true), 0);
    EXPECT_EQ(decoder.IsRunning(), 0);
    clock.Advance(1'000);
    EXPECT_EQ(decoder.GetPosition(position), 0);
    EXPECT_NEAR(position, 3.0, 0.04);
    // A seek while the graph runs is refused; the one above was made while paused.
    EXPECT_EQ(decoder.Seek(1.0), -1);
    EXPECT_EQ(decoder.IsDone(), -1);
    // Four more seconds carry the position from 3.0 past the end at 4.0.
    clock.Advance(4'000);
    std::int32_t code = 0;
    // Completion is waited for before IsDone is asked, since advancing the clock alone need not
    // mean that the end has been reported.
    decoder.Graph()->WaitForCompletion(10'000, code);
    EXPECT_EQ(decoder.IsDone(), 0);
    // Asked twice because the first answer must not use up the completion.
    EXPECT_EQ(decoder.IsDone(), 0);

    EXPECT_EQ(decoder.Stop(true), 0);
    EXPECT_EQ(decoder.IsRunning(), -1);
    // Stopping this way also rewinds to the start and clears the completion.
    EXPECT_EQ(decoder.GetPosition(position), 0);
    EXPECT_DOUBLE_EQ(position, 0.0);
    EXPECT_EQ(decoder.IsDone(), -1);

    EXPECT_EQ(decoder.SeekFrame(50), 0);
    EXPECT_EQ(decoder.GetFramePosition(frame), 0);
    EXPECT_EQ(frame, 50);
    EXPECT_EQ(decoder.SetAudioTimeSkew(0.25), 0);
}

TEST(DirectShowDecoder, RefusesSeparateSoundOfTheKindThatTheEngineReadsItself) {
    TestMediaCatalogue media;
    DirectShowDecoder decoder;
    // The sound file is turned down with its extension in capitals, and no graph is left behind.
    EXPECT_EQ(decoder.LoadPair(kClip, "/media/sound.AIFF", 0.0, kNoVideoEnd), -1);
    EXPECT_EQ(decoder.Graph(), nullptr);
}

}  // namespace

namespace {

// Tells renderers by the interface they offer, not by name, and skips those that stand in the
// graph without a connection.
std::size_t ConnectedRenderersWith(const DirectShowDecoder& decoder, bool video) {
    std::size_t count = 0;
    for (const auto& filter : decoder.Graph()->EnumFilters()) {
        const bool kind = video ? dynamic_cast<DirectShow::IVideoWindow*>(filter.get()) != nullptr
                                : dynamic_cast<DirectShow::IBasicAudio*>(filter.get()) != nullptr;
        if (kind && DirectShowUtils::IsFilterConnected(filter)) ++count;
    }
    return count;
}

TEST(DirectShowDecoder, PlaysTheSoundOfASeparateFileShiftedInTimeAndNoneOfItsPictures) {
    // The last argument is what sets this medium apart from the other tests' media; the counts
    // below show that just one video renderer is connected.
    TestMediaCatalogue media(100, 1, true);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.LoadPair(kClip, "/media/sound.test", 0.5, kNoVideoEnd), 0);

    const auto skew = decoder.Graph()->FindFilterByName(u"Audio TimeSkew (RAZE)");
    ASSERT_NE(skew, nullptr);
    std::int64_t setting = 0;
    dynamic_cast<DirectShow::IAudioTimeSkew&>(*skew).GetSkew(setting);
    // The delay of 0.5 s arrives in units of 100 ns and with its sign turned: -0.5 * 10,000,000 =
    // -5,000,000.
    EXPECT_EQ(setting, -5'000'000);
    EXPECT_TRUE(DirectShowUtils::IsFilterConnected(skew));
    EXPECT_EQ(ConnectedRenderersWith(decoder, true), 1u);
    EXPECT_EQ(ConnectedRenderersWith(decoder, false), 1u);

    TestMediaCatalogue media_again(100, 1, true);
    DirectShowDecoder unshifted;
    ASSERT_EQ(unshifted.LoadPair(kClip, "/media/sound.test", 0.0, kNoVideoEnd), 0);
    // A shift of zero puts no skew filter into the graph at all.
    EXPECT_EQ(unshifted.Graph()->FindFilterByName(u"Audio TimeSkew (RAZE)"), nullptr);
}

TEST(DirectShowDecoder, TakesTheVideoOutAndLetsTheSourceDrainIntoANullRenderer) {
    TestMediaCatalogue media(100, 1);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(kClip, kNoVideoEnd), 0);
    ASSERT_EQ(decoder.HasVideo(), 0);
    EXPECT_EQ(decoder.DisableVideo(), 0);
    // Although the null renderer now takes the video, the decoder reports none.
    EXPECT_EQ(decoder.HasVideo(), -1);
    EXPECT_EQ(ConnectedRenderersWith(decoder, false), 1u);
    const auto null_renderer = decoder.Graph()->FindFilterByName(u"Null Renderer (V)");
    ASSERT_NE(null_renderer, nullptr);
    EXPECT_TRUE(DirectShowUtils::IsFilterConnected(null_renderer));

    EXPECT_EQ(decoder.DisableAudio(), 0);
    // No sound renderer is connected any more, yet HasAudio still says yes: unlike HasVideo it
    // does not follow the connection here.
    EXPECT_EQ(ConnectedRenderersWith(decoder, false), 0u);
    EXPECT_EQ(decoder.HasAudio(), 0) << "the sound's renderer stays in the graph";
}

TEST(DirectShowDecoder, MakesItsVideoWindowOnceAndMovesItAfter) {
    TestMediaCatalogue media(100, 1);
    DirectShowDecoder decoder;
    AVWindow* window = nullptr;
    // Without a medium the call succeeds but makes no window, so the pointer has to be checked as
    // well as the result.
    EXPECT_EQ(decoder.SetVideoWindow(window, WindowSystem::kNoWindow, 0, 0, 320, 240, true), 0);
    EXPECT_EQ(window, nullptr) << "nothing loaded has no video to show";
    EXPECT_EQ(decoder.SetVideoRect(0, 0, 10, 10), -1);

    ASSERT_EQ(decoder.Load(kClip, kNoVideoEnd), 0);
    ASSERT_EQ(decoder.SetVideoWindow(window, WindowSystem::kNoWindow, 10, 20, 320, 240, false), 0);
    ASSERT_NE(window, nullptr);
    // The handle is kept apart because the window is gone after unloading, when its pointer must
    // no longer be used.
    const WindowSystem::WindowHandle handle = window->GetHandle();
    EXPECT_EQ(AVWindow::FromHandle(handle), window);
    const auto first = window;
    EXPECT_EQ(decoder.SetVideoWindow(window, WindowSystem::kNoWindow, 30, 40, 160, 120, false), 0);
    // The second call passes the existing window back in and gets the same one, moved and resized
    // to a width of 160.
    EXPECT_EQ(window, first);
    EXPECT_EQ(WindowSystem::GetRect(handle).width, 160);
    EXPECT_EQ(decoder.SetVideoRect(0, 0, 80, 60), 0);
    EXPECT_EQ(WindowSystem::GetRect(handle).width, 80);

    EXPECT_EQ(decoder.SetHighlight(10, 20, 30, 40, {}), -1) << "no overlay before it is configured";
    decoder.Unload();
    EXPECT_EQ(AVWindow::FromHandle(handle), nullptr);
}

}  // namespace

namespace {

TEST(DirectShowDecoder, EndsTheVideoOnTheMixingRendererForPlaybackAndOnAGrabberForFrames) {
    TestMediaCatalogue media(100, 1);
    struct Case {
        AVDecoderAPI::OpenMode mode;
        bool mixing_renderer;
        bool grabber;
    };
    // The value 3 ends in a grabber just as Frames does, while 0 adds neither of the two ends.
    for (const Case& c :
         {Case{AVDecoderAPI::OpenMode::Playback, true, false},
          Case{AVDecoderAPI::OpenMode::Frames, false, true},
          Case{static_cast<AVDecoderAPI::OpenMode>(3), false, true}, Case{kNoVideoEnd, false, false}}) {
        DirectShowDecoder decoder;
        ASSERT_EQ(decoder.Load(kClip, c.mode), 0) << static_cast<int>(c.mode);
        const auto connected = [&](std::u16string_view name) {
            return DirectShowUtils::IsFilterConnected(decoder.Graph()->FindFilterByName(name));
        };
        EXPECT_EQ(connected(u"VMR-9 (RAZE)"), c.mixing_renderer) << static_cast<int>(c.mode);
        EXPECT_EQ(connected(u"Sample Grabber (V)"), c.grabber) << static_cast<int>(c.mode);
        // The video counts as present in all four modes, whichever filter ends it.
        EXPECT_EQ(decoder.HasVideo(), 0) << static_cast<int>(c.mode);
    }
}

}  // namespace
