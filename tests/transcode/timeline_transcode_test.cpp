/*
 * Plays an edited timeline through the frame reader and through the MPEG-2 encoder, and compares
 * the results with pictures that ffmpeg takes from the source media. The timeline lasts 3 seconds
 * and gives 75 pictures, of which 12, 37 and 55 stand for the first cut, the second cut and the
 * gap. The reader delivers into the fixture's frame list, while the encoder writes a file that
 * ffprobe and ffmpeg read back.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <numeric>
#include <string>

#include <gtest/gtest.h>

#include "core/util/unicode.h"
#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/status.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"
#include "support/timeline_media.h"
#include "transcode/encoder_client/vidurer_preset.h"
#include "transcode/encoder_filters/vidurer_encoder_filters.h"
#include "transcode/encoder_fixtures.h"
#include "transcode/readers/ds_grabber_frame_reader.h"
#include "transcode/video_job/video_transcode_job.h"

namespace test {
namespace {

using namespace test::timeline;

class TimelineTranscode : public testing::Test {
protected:
    // Runs once, before the suite's first test: the catalog is a shared instance and does not
    // belong to a fixture object.
    static void SetUpTestSuite() {
        DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
        DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    }
    TempDir folder_;
    // The reader is handed this list's address; as a member, the list outlives a reader that is
    // local to the test body.
    DidedPipes::Frames frames_;
};

/// The largest difference of a channel between the frame's picture and ffmpeg's BGRA rows of a medium.
int LargestDifference(const WinPIPixmap& picture, const Bytes& expected) {
    // 256 is one more than two 8-bit channels can differ by, so a picture of the wrong size fails
    // under any tolerance, and the loop never indexes past the end.
    if (expected.size() != std::size_t(kWidth) * kHeight * 4) return 256;
    int largest = 0;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const std::uint8_t* want = &expected[(std::size_t(y) * kWidth + std::size_t(x)) * 4];
            // ffmpeg's rows run from the top down, so line y is first turned into the picture's
            // own row.
            const PixelColor got = picture.GetRGB(picture.RowOfLine(y), x);
            largest = std::max({largest, std::abs(got.blue - want[0]), std::abs(got.green - want[1]),
                                std::abs(got.red - want[2])});
        }
    }
    return largest;
}

// The reader takes a timeline's pictures from its group, frame for frame, upright.
TEST_F(TimelineTranscode, ReadsTheFramesOfATimeline) {
    DidedPipes::DSGrabberFrameReaderFilterSync reader(5, 500'000);
    reader.SetSource(FileSpec(EditedTimeline(folder_)));
    reader.Setup();
    EXPECT_EQ(reader.GetReaderName(), "DirectShowFilterGrabber");
    EXPECT_DOUBLE_EQ(reader.GetSourceDuration(), 3.0);
    EXPECT_EQ(reader.GetSourceWidth(), kWidth);
    EXPECT_EQ(reader.GetSourceHeight(), kHeight);
    EXPECT_FALSE(reader.IsDVSource());
    reader.SetCaptureFrameRate(kRate);
    reader.GetOutput().SetConnection(&frames_);
    reader.Prepare();
    EXPECT_NEAR(reader.GetMeasuredFrameRate(), kRate, 0.01);
    std::int64_t total = 0;
    while (const std::int64_t got = reader.Process(DidedPipes::OpenTickler(), 100)) total += got;
    reader.Finish();
    ASSERT_EQ(total, 75);
    // Stops here when pictures are missing, as the indexes 12, 37 and 55 below are not checked.
    ASSERT_EQ(frames_.size(), 75u);

    std::vector<const WinPIPixmap*> pictures;
    for (const auto& frame : frames_) pictures.push_back(frame->GetPicture());
    EXPECT_LE(LargestDifference(*pictures[12], FfmpegPicture(MovingPictures(), 12)), 1);
    // Picture 37 of the timeline is picture 24 of the second medium, so a reader that ignored
    // where the cut lies would fail here.
    EXPECT_LE(LargestDifference(*pictures[37], FfmpegPicture(CountingPictures(), 24)), 1);
    const PixelColor gap = pictures[55]->GetRGB(pictures[55]->RowOfLine(120), 160);
    EXPECT_EQ(gap.red | gap.green | gap.blue, 0) << "black between the cuts";
}

TEST_F(TimelineTranscode, RefusesATimelineItCannotRead) {
    WriteFile(folder_ / "effect.xtl",
              "<timeline><group type='video'><track><transition/></track></group></timeline>");
    DidedPipes::DSGrabberFrameReaderFilterSync reader(5, 500'000);
    reader.SetSource(FileSpec(folder_ / "effect.xtl"));
    // Only Setup may refuse: an error thrown by SetSource would be outside the macro and fail the
    // test.
    EXPECT_QK_X(reader.Setup(), DirectShow::kNotImplemented);
}

// A timeline becomes MPEG-2 video for a disc: every frame of it, the cuts' pictures and the gap's black.
TEST_F(TimelineTranscode, EncodesATimelineForADisc) {
    const std::string source = EditedTimeline(folder_);
    // The job points to the preset and the encoder to the job, so they are declared in this order
    // and destroyed in reverse.
    const VidurerPreset preset(ShippedPreset("PAL Dolby Digital"), false, false);
    M2VVidurerTranscoder job(&preset);
    job.SetFormat(false, true, 720, 576, 0, false);
    job.SetSourcePath(unicode::ConvertByteToWide(source));
    DVDStreamEncoders::MPEGVidurerEncoder encoder(&job);
    const std::string destination = folder_ / "edit.m2v";
    encoder.Encode(FileSpec(source), FileSpec(destination), nullptr);

    EXPECT_EQ(Probe(destination, "stream=codec_name,width,height"), "mpeg2video\n720\n576\n");
    EXPECT_EQ(RunShell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames "
                       "-of default=nw=1:nk=1 " +
                       Quoted(destination))
                  .out,
              "75\n");
    // Gives one picture as a byte of grey per pixel. The comma inside eq() is escaped because a
    // bare one would end the select filter; `scale` starts with its own comma to chain a further
    // filter.
    const auto luma = [&](const std::string& file, int picture, const std::string& scale) {
        return FfmpegOutput(file, "-vf " + Quoted("select=eq(n\\," + std::to_string(picture) + ")" + scale) +
                                      " -frames:v 1 -f rawvideo -pix_fmt gray");
    };
    const Bytes cut = luma(destination, 12, "");
    const Bytes expected = luma(MovingPictures(), 12, ",scale=720:576");
    ASSERT_EQ(cut.size(), expected.size());
    double squared = 0;
    for (std::size_t i = 0; i < cut.size(); ++i) squared += std::pow(double(cut[i]) - double(expected[i]), 2);
    // More than 30 dB means a mean squared error below about 65 (255 * 255 / 1000). Identical
    // pictures give infinity and pass; empty ones give NaN and fail.
    const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / double(cut.size())));
    EXPECT_GT(psnr, 30.0) << "the moving pictures' frame 12";
    const Bytes gap = luma(destination, 55, "");
    const double mean = std::accumulate(gap.begin(), gap.end(), 0.0) / double(gap.size());
    // The mean is tested, not each pixel, so that slight coding noise in the black does not fail
    // the test.
    EXPECT_LT(mean, 20.0) << "black between the cuts";
}

}  // namespace
}  // namespace test
