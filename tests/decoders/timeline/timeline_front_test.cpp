/*
 * Checks that CWinDecoders opens an edited timeline as it would open a single media file. One test
 * reads the stream descriptions and the duration, the other loads a timeline for frames and
 * compares each pixel with the picture taken straight from the medium. The decoders are registered
 * once for the suite, before the first front is built, while each test gets a front and a
 * temporary folder of its own.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/tree/av_tree.h"
#include "decoders/win_decoders.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/timeline_media.h"

namespace {

using namespace test::timeline;

class TimelineFrontTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    CWinDecoders front;
};

// Import describes a timeline by its groups: one stream of pictures, one of sound.
TEST_F(TimelineFrontTest, DescribesATimelineByItsGroups) {
    test::TempDir folder;
    const std::string path = EditedTimeline(folder);
    AVTreeArray node;
    // The array is given the address of node, so node is declared first and destroyed last.
    Stream::StreamInfoArray infos{&node, {}};
    ASSERT_TRUE(front.GetFileInfo(FileSpec(path), infos));
    ASSERT_EQ(infos.Size(), 2u);
    EXPECT_EQ(infos[0].GetUniqueID(), 1u);
    EXPECT_EQ(infos[0].GetStreamClassType(), Stream::eStreamClassVideo);
    EXPECT_EQ(infos[0].GetHSize(), kWidth);
    EXPECT_EQ(infos[0].GetVSize(), kHeight);
    EXPECT_EQ(infos[1].GetUniqueID(), 2u);
    EXPECT_EQ(infos[1].GetStreamClassType(), Stream::eStreamClassAudio);
    EXPECT_EQ(infos[1].GetSampleRate(), 48000u);
    EXPECT_EQ(infos[1].GetNumChannels(), 2u);
    EXPECT_DOUBLE_EQ(front.GetFileDuration(FileSpec(path)), 3.0);
}

// The frames of the cuts come through the front as they come of the media, upright.
TEST_F(TimelineFrontTest, GivesTheFramesOfTheCuts) {
    test::TempDir folder;
    ASSERT_TRUE(front.LoadForFrames(FileSpec(EditedTimeline(folder)), FileSpec(), false));
    // A picture number counts within its medium, not along the timeline: 1.5 s falls in the second
    // medium, at its picture 24.
    const struct {
        double time;
        std::string medium;
        int picture;
    } cases[] = {{0.5, MovingPictures(), 12}, {1.5, CountingPictures(), 24}};
    for (const auto& c : cases) {
        WinPIPixmap frame;
        ASSERT_TRUE(front.GetFrame(frame, c.time, nullptr, std::nullopt)) << c.time;
        ASSERT_EQ(frame.GetWidth(), kWidth);
        ASSERT_EQ(frame.GetHeight(), kHeight);
        const test::Bytes expected = FfmpegPicture(c.medium, c.picture);
        ASSERT_EQ(expected.size(), std::size_t(kWidth) * kHeight * 4);
        int largest = 0;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t x = 0; x < kWidth; ++x) {
                // The expected bytes run from the top line down, four to a pixel in the order B,
                // G, R; the fourth is not compared. RowOfLine turns the same line number into the
                // pixmap's own row, so a frame that came upside down would differ.
                const std::uint8_t* want = &expected[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
                largest = std::max({largest, std::abs(frame.B(frame.RowOfLine(y), x) - want[0]),
                                    std::abs(frame.G(frame.RowOfLine(y), x) - want[1]),
                                    std::abs(frame.R(frame.RowOfLine(y), x) - want[2])});
            }
        }
        // One step of rounding per channel is allowed. Keeping only the largest difference gives
        // one failure per frame instead of one per pixel.
        EXPECT_LE(largest, 1) << c.time << " s";
    }
}

}  // namespace
