#include "macros/menus/motion/motion_menu_input_reader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "pixmap/win_pixmap.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "support/errors.h"
#include "support/media.h"

namespace test {
namespace {

using MotionMenu::MotionMenuInputReader;

constexpr double kNtscRate = 30000.0 / 1001;

class MotionInputReader : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
        DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    }
    /// Grey with a red box in the top left, at `rate` frames a second.
    static std::string Clip(int rate, double seconds = 2) {
        return CachedMedia(
            "motion_grey_boxed_" + std::to_string(rate) + ".mkv",
            "-f lavfi -i color=c=gray:size=320x240:rate=" + std::to_string(rate) + " -t " +
                std::to_string(seconds) +
                " -vf drawbox=x=0:y=0:w=40:h=30:color=red:t=fill -c:v libx264 -pix_fmt yuv420p");
    }
    static void Open(MotionMenuInputReader& reader, const std::string& path, double rate) {
        reader.SetSource(FileSpec(path));
        reader.Setup();
        reader.SetCaptureFrameRate(rate);
        reader.SetOutputSize(160, 120);
    }
};

TEST_F(MotionInputReader, MatchesTheSourceRateToTheMenus) {
    struct Case {
        int source_rate;
        std::int32_t mode;
    };
    for (const Case& c : {Case{25, 2}, Case{30, 0}, Case{50, 1}}) {
        MotionMenuInputReader reader;
        Open(reader, Clip(c.source_rate), kNtscRate);
        reader.Prepare();
        // Three pictures of millisecond times measure it.
        EXPECT_NEAR(reader.GetSourceRate(), c.source_rate, 0.5) << c.source_rate;
        EXPECT_EQ(reader.GetRateMode(), c.mode) << c.source_rate;
        EXPECT_EQ(reader.GetFramesPending(), 0) << "the measured pictures are not handed on";
    }
}

TEST_F(MotionInputReader, PlaysTheEditOnceAndKeepsTheQueueShort) {
    MotionMenuInputReader reader;
    Open(reader, Clip(25), 25);
    EXPECT_EQ(reader.GetReaderName(), "DirectShowFilterGrabber");
    EXPECT_NEAR(reader.GetSourceDuration(), 2, 0.05);
    EXPECT_EQ(reader.GetSourceWidth(), 320);
    reader.SetEditEnd(1);
    reader.Prepare();
    EXPECT_TRUE(reader.SeeksFromEditStart());

    int pictures = 0;
    std::int32_t most_pending = 0;
    std::unique_ptr<WinPIPixmap> first;
    while (reader.WaitForFrame()) {
        most_pending = std::max(most_pending, reader.GetFramesPending());
        std::unique_ptr<WinPIPixmap> picture = reader.GetCurrentFrame();
        ASSERT_TRUE(picture);
        if (!first) first = std::move(picture);
        ++pictures;
    }
    EXPECT_TRUE(reader.IsFinished());
    EXPECT_NEAR(pictures, 25, 1);
    EXPECT_LE(most_pending, static_cast<std::int32_t>(MotionMenuInputReader::kQueueLength));

    // Scaled to the item, 32 bits, upright: the red box stays in the top left.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 160);
    EXPECT_EQ(first->GetHeight(), 120);
    EXPECT_EQ(first->GetDepth(), 32);
    const PixelColor top_left = first->GetRGB(first->RowOfLine(3), 3);
    const PixelColor bottom_left = first->GetRGB(first->RowOfLine(116), 3);
    EXPECT_GT(top_left.red, 200);
    EXPECT_LT(top_left.green, 60);
    EXPECT_LT(bottom_left.red, 160);

    // An ended source is neither run nor paused again.
    reader.HandleEvents();
    EXPECT_FALSE(reader.WaitForFrame());
    EXPECT_EQ(reader.GetFramesPending(), 0);
}

TEST_F(MotionInputReader, LoopsTheEditWhenAsked) {
    MotionMenuInputReader reader;
    Open(reader, Clip(25), 25);
    reader.SetEditEnd(0.4);
    reader.SetLoopingEnabled(true);
    reader.Prepare();
    EXPECT_TRUE(reader.IsLoopingEnabled()) << "measuring the rate keeps the looping flag";
    int pictures = 0;
    while (pictures < 40 && reader.WaitForFrame()) {
        reader.GetCurrentFrame();
        ++pictures;
    }
    EXPECT_EQ(pictures, 40);
    EXPECT_GE(reader.GetCounter(), 3u);
    EXPECT_FALSE(reader.IsFinished());

    // A second preparation reads again from the start, loop count reset.
    reader.Prepare();
    EXPECT_EQ(reader.GetCounter(), 0u);
    EXPECT_TRUE(reader.WaitForFrame());
    reader.Shutdown();
    EXPECT_EQ(reader.GetFramesPending(), 0);
}

// The next loop may start while the queue is full of the last loop's pictures, as when the compositor takes
// a picture only after the graph's end is heard. The graph's preroll at the new start needs the first
// picture through the grabber: it gets it without waiting for room, so the seek ends at once.
TEST_F(MotionInputReader, ALoopStartsWhileTheQueueIsFull) {
    constexpr auto kFull = static_cast<std::int32_t>(MotionMenuInputReader::kQueueLength);
    MotionMenuInputReader reader;
    Open(reader, Clip(25), 25);
    reader.SetEditEnd(0.4);
    reader.SetLoopingEnabled(true);
    reader.Prepare();
    std::int32_t before = 0;
    std::chrono::steady_clock::duration seek{};
    while (reader.GetCounter() == 0) {
        if (reader.GetFramesPending() == kFull) {
            // Time for the graph to post its end behind the last picture.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            before = reader.GetFramesPending();
            const auto start = std::chrono::steady_clock::now();
            reader.HandleEvents();
            seek = std::chrono::steady_clock::now() - start;
            if (reader.GetCounter() == 0) reader.GetCurrentFrame();
        } else {
            reader.HandleEvents();
        }
    }
    EXPECT_EQ(before, kFull);
    // Whether the new loop's first picture passes during the seek or after it depends on the threads; what
    // must not happen is the seek waiting out the graph's preroll (5 s) for room that only this thread makes.
    EXPECT_LT(std::chrono::duration<double>(seek).count(), 4.0);
}

bool SamePicture(WinPIPixmap& a, WinPIPixmap& b) {
    const PixLock lock_a(a), lock_b(b);
    const auto bytes = static_cast<std::size_t>(a.GetWidth()) * static_cast<std::size_t>(a.GetDepth() / 8);
    for (std::int32_t row = 0; row < a.GetHeight(); ++row)
        if (!std::equal(a.GetScanLine(row), a.GetScanLine(row) + bytes, b.GetScanLine(row))) return false;
    return true;
}

/// The pictures of one pass, or of `wanted` pictures when looping, and the longest run of one picture.
struct Pass {
    int pictures = 0;
    int longest_run = 0;
};

Pass ReadPictures(MotionMenuInputReader& reader, int wanted) {
    Pass pass;
    std::unique_ptr<WinPIPixmap> last;
    int run = 0;
    while (pass.pictures < wanted && reader.WaitForFrame()) {
        std::unique_ptr<WinPIPixmap> picture = reader.GetCurrentFrame();
        run = last && SamePicture(*last, *picture) ? run + 1 : 1;
        pass.longest_run = std::max(pass.longest_run, run);
        last = std::move(picture);
        ++pass.pictures;
    }
    return pass;
}

TEST_F(MotionInputReader, AnEditAfterTheStartPlaysAsOneFromIt) {
    // A slower source: every fifth picture is shown twice, wherever the edit lies in the source.
    const std::string clip =
        CachedMedia("motion_counting_25_3s.mkv",
                    "-f lavfi -i testsrc2=size=320x240:rate=25 -t 3 -c:v libx264 -g 5 -pix_fmt yuv420p");
    struct Case {
        double start;
    };
    int from_start = 0;
    for (const Case& c : {Case{0}, Case{1}, Case{2}}) {
        for (const bool looping : {false, true}) {
            MotionMenuInputReader reader;
            Open(reader, clip, kNtscRate);
            reader.SetEditEnd(c.start + 1);
            reader.SetEditStart(c.start);
            reader.SetLoopingEnabled(looping);
            reader.Prepare();
            ASSERT_EQ(reader.GetRateMode(), 2);
            const Pass pass = ReadPictures(reader, looping ? 100 : 1000);
            // No picture shows more than twice, also where a loop joins its start: the pictures from the
            // seek back belong to the next loop from its first frame.
            EXPECT_LE(pass.longest_run, 2) << c.start << (looping ? " looping" : "");
            if (looping) {
                EXPECT_EQ(pass.pictures, 100);
                EXPECT_GE(reader.GetCounter(), 2u) << c.start;
            } else {
                if (c.start == 0) from_start = pass.pictures;
                EXPECT_EQ(pass.pictures, from_start) << c.start;
                EXPECT_NEAR(pass.pictures, 31, 1) << c.start;
            }
        }
    }
}

TEST_F(MotionInputReader, RefusesSourcesWithoutPictures) {
    MotionMenuInputReader missing;
    EXPECT_QK_X(missing.SetSource(FileSpec(std::string("/nonexistent/clip.mkv"))), -19005);

    // Random bytes in place of every picture, behind the container's own headers: the rate measurement
    // ends with the source rather than waiting for ever.
    const std::string garbled = CachedMedia(
        "garbled.mkv",
        "-f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v libx264 -bsf:v noise=amount=-1 -f matroska");
    MotionMenuInputReader reader;
    Open(reader, garbled, 25);
    EXPECT_QK_X(reader.Prepare(), -26400);
}

TEST_F(MotionInputReader, ReadsAProgramStreamInSeveralParts) {
    const std::string mpeg =
        CachedMedia("motion_boxed_ps.mpg",
                    "-f lavfi -i color=c=gray:size=352x288:rate=25 -t 2 "
                    "-vf drawbox=x=0:y=0:w=40:h=30:color=red:t=fill -target pal-vcd -an");
    multi_rt_stream parts;
    const std::int64_t half = 40 * 2324;
    ASSERT_EQ(parts.append_file(mpeg, 0, half).status, 0);
    ASSERT_EQ(parts.append_file(mpeg, half).status, 0);

    MotionMenuInputReader reader;
    reader.SetSource(&parts);
    reader.Setup();
    EXPECT_EQ(reader.GetSourceWidth(), 352);
    reader.SetCaptureFrameRate(25);
    reader.SetOutputSize(176, 144);
    reader.Prepare();
    EXPECT_EQ(reader.GetRateMode(), 0);
    int pictures = 0;
    while (reader.WaitForFrame()) {
        ASSERT_EQ(reader.GetCurrentFrame()->GetWidth(), 176);
        ++pictures;
    }
    EXPECT_NEAR(pictures, 50, 2);
}

}  // namespace
}  // namespace test
