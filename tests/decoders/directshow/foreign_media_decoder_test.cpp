#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decoders/directshow/directshow_decoder.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/format_block.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

void RegisterFilters() {
    DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
    DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
}

struct Grab {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rows;  ///< BGRA, top row first.
};

Grab GrabAt(DirectShowDecoder& decoder, double time) {
    std::int32_t size = 0;
    EXPECT_EQ(decoder.GetCurrentImage(time, size, {}), 1);
    std::vector<std::uint8_t> frame(size);
    EXPECT_EQ(decoder.GetCurrentImage(-1.0, size, frame), 0) << time << " s";
    const auto header = DirectShow::ReadBitmapInfoHeader(frame);
    if (!header || header->bitCount != 32 || header->height <= 0) {
        ADD_FAILURE() << "no 32-bit frame with its rows bottom first at " << time << " s";
        return {};
    }
    Grab grab{header->width, header->height, {}};
    const std::size_t row = std::size_t(header->width) * 4;
    for (std::int32_t y = header->height - 1; y >= 0; --y) {
        const auto start = frame.begin() + 40 + std::ptrdiff_t(y * row);
        grab.rows.insert(grab.rows.end(), start, start + std::ptrdiff_t(row));
    }
    return grab;
}

int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

/// The times of the video's pictures from the container's start, in the order they are shown.
std::vector<double> PictureTimes(const std::string& path) {
    std::istringstream lines(
        test::OutputOf("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time "
                       "-of csv=p=0 " +
                       test::Quoted(path)));
    std::vector<double> times;
    for (double time = 0.0; lines >> time;) times.push_back(time);
    std::sort(times.begin(), times.end());
    return times;
}

/// The picture shown at `time`: the last at or before it, or the first.
int PictureShownAt(const std::vector<double>& times, double time) {
    const auto after = std::upper_bound(times.begin(), times.end(), time + 1e-6);
    return after == times.begin() ? 0 : int(after - times.begin()) - 1;
}

/// ffmpeg's arguments for one picture, by its number, as BGRA rows from the top.
std::string SelectPicture(int index) {
    return "-vf " + test::Quoted("select=eq(n\\," + std::to_string(index) + ")") +
           " -frames:v 1 -f rawvideo -pix_fmt bgra";
}

class DecodedMedia : public ::testing::TestWithParam<const test::ForeignMedium*> {};

// Each grab is the frame shown at the time, the last one at or before it, as ffmpeg numbers them; past the
// end it is the last. Times count from the container's start, which can lie before the first picture.
TEST_P(DecodedMedia, GrabTheFrameShownAtATimeAsFfmpegDecodesIt) {
    RegisterFilters();
    const std::string path = test::PathOf(*GetParam());
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(path, AVDecoderAPI::OpenMode::Frames), 0);
    std::int64_t frames = 0;
    double duration = 0.0;
    ASSERT_EQ(decoder.GetLength(frames, duration), 0);
    ASSERT_GT(frames, 0);

    const std::vector<double> times = PictureTimes(path);
    for (const double time : {0.0, 1.0, 1.02, 3.5, 0.5}) {
        if (time >= duration) continue;
        const int index = PictureShownAt(times, time);
        const Grab grab = GrabAt(decoder, time);
        EXPECT_LE(LargestDifference(grab.rows, test::FfmpegOutput(path, SelectPicture(index))), 1)
            << GetParam()->name << " at " << time << " s, frame " << index;
    }
    EXPECT_LE(LargestDifference(GrabAt(decoder, duration + 0.5).rows,
                                test::FfmpegOutput(path, SelectPicture(int(times.size()) - 1))),
              1)
        << GetParam()->name << " past its end";
}

INSTANTIATE_TEST_SUITE_P(Files, DecodedMedia,
                         ::testing::Values(&test::kH264Mkv, &test::kMpeg4Mp4, &test::kMjpegMov, &test::kDvAvi,
                                           &test::kWmv2Wmv));

TEST(DecodedMedia, NumberTheStreamsOfAFileAcrossBothKinds) {
    RegisterFilters();
    const std::string path = test::PathOf(test::kH264Mkv);
    DirectShowDecoder decoder;
    ASSERT_EQ(decoder.Load(path, AVDecoderAPI::OpenMode::Frames), 0);
    MediaInfo record;
    ASSERT_EQ(decoder.GetMediaInfo(record), 0);
    ASSERT_EQ(record.video.size(), 1u);
    ASSERT_EQ(record.audio.size(), 1u);
    EXPECT_EQ(record.video[0].streamNumber, 1);
    EXPECT_EQ(record.video[0].width, 1280);
    EXPECT_EQ(record.video[0].height, 720);
    EXPECT_NEAR(record.video[0].frameRate, 25.0, 1e-4);
    EXPECT_EQ(record.audio[0].streamNumber, 2);
    // The container's length counts the sound too, which runs a little past the last picture.
    EXPECT_NEAR(double(record.imageCount), 100, 1) << record.duration;
    EXPECT_NEAR(record.duration, 4.0, 0.04 + 1e-9);
}

}  // namespace
