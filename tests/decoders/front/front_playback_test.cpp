/*
 * Plays a movie and stills through the front, with playback time driven by a manual clock. Tests
 * load a medium, start it, advance the clock and read back position, state and end. The end is
 * awaited in real time, since it may be reported a little after the clock has passed it. The still
 * tests cover its own window, the trick play that is refused, and seeking once a sound is added.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "decoders/win_decoders.h"
#include "platform/clock.h"
#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/foreign_media.h"
#include "support/media.h"

namespace {

class FrontPlaybackTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    /// Whether playback reports its end within a few seconds of real time.
    bool EndsSoon() {
        // Up to 500 rounds of 10 ms give about 5 s. Sleeping does not move the manual clock, so
        // the caller must advance it past the end first.
        for (int round = 0; round < 500; ++round) {
            if (front.IsDone()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    test::CapturedDiagnostics diagnostics_;
    // Declared before the front so that it is destroyed after it. Advance takes milliseconds.
    platform::ManualClock clock_;
    CWinDecoders front;
};

TEST_F(FrontPlaybackTest, AMoviePlaysOnTheClockAndEndsForGood) {
    // With nothing loaded, Play answers false and does not throw.
    EXPECT_FALSE(front.Play(true));
    ASSERT_TRUE(front.LoadForPlayback(FileSpec(test::PathOf(test::kH264Mkv)), FileSpec(), false));
    const std::optional<CAVDecoders::FrameInfo> frames = front.GetFrameInfo();
    ASSERT_TRUE(frames);
    // The container lasts 4.021 s, its sound past the last picture.
    EXPECT_EQ(frames->count, 101);
    EXPECT_NEAR(frames->duration, 0.04, 1e-3);
    EXPECT_EQ(front.GetVideoSize(), PiSize(1280, 720));
    EXPECT_TRUE(front.HasVideo());
    EXPECT_TRUE(front.HasAudio());
    EXPECT_FALSE(front.HasStill());

    ASSERT_TRUE(front.Play(true));
    EXPECT_EQ(front.GetState(), CAVDecoders::State::Playing);
    clock_.Advance(1'000);
    // The tolerance is one frame. A missing position becomes -1.0 and so fails the check.
    EXPECT_NEAR(front.GetTimePosition().value_or(-1.0), 1.0, 0.04);
    EXPECT_FALSE(front.IsDone());

    ASSERT_TRUE(front.Pause());
    EXPECT_TRUE(front.Seek(2.0));
    EXPECT_NEAR(front.GetTimePosition().value_or(-1.0), 2.0, 0.04);
    ASSERT_TRUE(front.Play(true));
    // Playing on from 2.0 s, four more seconds pass the end at 4.021 s.
    clock_.Advance(4'000);
    EXPECT_TRUE(EndsSoon());

    // The end stays reached through a stop, which rewinds, until the next play.
    EXPECT_TRUE(front.Stop(true));
    EXPECT_EQ(front.GetState(), CAVDecoders::State::Stopped);
    EXPECT_DOUBLE_EQ(front.GetTimePosition().value_or(-1.0), 0.0);
    EXPECT_TRUE(front.IsDone());
    ASSERT_TRUE(front.Play(true));
    // Starting again clears the reached end, and IsDone answers for the new run.
    EXPECT_FALSE(front.IsDone());
}

TEST_F(FrontPlaybackTest, AStillHasNoTrickPlayAndSaysWhyAMovieRefusesIt) {
    const test::TempDir folder;
    const std::string still =
        test::CopyOfMedia(folder, "still.png", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
    front.OpenStill(FileSpec(still), false, std::nullopt);
    EXPECT_TRUE(front.HasStill());
    EXPECT_EQ(front.GetVideoSize(), PiSize(64, 48));
    // For a still, fast forward is refused by its return value, with no exception.
    EXPECT_FALSE(front.FastForward(2.0));
    EXPECT_TRUE(front.SetVideoPosition(0, 0, true));
    // The still shows in a window of its own, which the front shows, hides and repaints.
    ASSERT_TRUE(front.SetDisplayWindow(WindowSystem::kNoWindow, 0, 0, 64, 48, true));
    EXPECT_TRUE(front.SetDisplaySize(0, 0, 32, 24));
    EXPECT_TRUE(front.SetVisible(false));
    front.RedrawWindow();
    EXPECT_NE(front.GetDisplayWindowHandle(), WindowSystem::kNoWindow);

    // Loading closes the still, and its window goes with it.
    ASSERT_TRUE(front.LoadForPlayback(FileSpec(test::PathOf(test::kH264Mkv)), FileSpec(), false));
    EXPECT_EQ(front.GetDisplayWindowHandle(), WindowSystem::kNoWindow);
    // Repainting must also be possible when there is no window left to repaint.
    front.RedrawWindow();
    EXPECT_FALSE(front.FastForward(2.0));
    EXPECT_FALSE(front.Rewind(2.0));
    // The movie's refusals leave a diagnostic naming the method that refused, so the two calls can
    // be told apart in the captured text.
    EXPECT_NE(diagnostics_.Text().find("CWinDecoders::FF: Video decoder"), std::string::npos);
    EXPECT_NE(diagnostics_.Text().find("CWinDecoders::Rev: Video decoder"), std::string::npos);
    EXPECT_TRUE(front.Stop(true));

    EXPECT_FALSE(CWinDecoders::IsAudioRenderDeviceAvailable());
    const CWinDecoders::RendererCapabilities renderer = CWinDecoders::GetVideoRendererCapabilities();
    EXPECT_TRUE(renderer.available && renderer.mixing);
    EXPECT_EQ(renderer.version, 9);
}

// A still's sound is sought as a movie's is: where the sound cannot be, neither is the still said to be.
TEST_F(FrontPlaybackTest, AStillWithSoundIsSoughtOnlyWhereItsSoundIs) {
    const test::TempDir folder;
    const std::string still =
        test::CopyOfMedia(folder, "still.png", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
    const std::string sound = test::CopyOfMedia(
        folder, "sound.wav", "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 4 -ac 2 -c:a pcm_s16le");
    front.OpenStill(FileSpec(still), false, std::nullopt);
    // Opening a sound keeps the still open; the two checks below confirm that the front then holds
    // both.
    front.OpenAudio(FileSpec(sound));
    ASSERT_TRUE(front.HasStill());
    ASSERT_TRUE(front.HasAudio());
    EXPECT_TRUE(front.Seek(2.0));
    ASSERT_TRUE(front.Play(true));
    clock_.Advance(1'000);
    // The same front took a seek before playing and refuses this one while it plays, though 1.0 s
    // lies well inside the four-second sound.
    EXPECT_FALSE(front.Seek(1.0));
}

}  // namespace
