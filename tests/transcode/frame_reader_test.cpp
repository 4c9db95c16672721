#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "decoders/filters/engine_filters.h"
#include "decoders/filters/media_layer_filters.h"
#include "decoders/graph/filter_catalog.h"
#include "pipes/planar_picture.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "support/errors.h"
#include "support/marked_media.h"
#include "support/media.h"
#include "transcode/readers/ds_grabber_frame_reader.h"

namespace test {
namespace {

using DidedPipes::DSGrabberFrameReaderFilterSync;
using DidedPipes::FrameReaderFilterSyncBase;

/// The base alone, over a source of a chosen size and length.
class SizedReader : public FrameReaderFilterSyncBase {
public:
    SizedReader(std::int32_t width, std::int32_t height, double seconds) {
        source_width_ = output_width_ = width;
        source_height_ = output_height_ = height;
        source_end_ = edit_end_ = seconds;
    }
    using FrameReaderFilterSyncBase::SetSource;
    void SetSource(const FileSpec&) override {}
    void Setup() override {}
    void Shutdown() override {}
    void Abort() override {}
    void WaitForSourceEnd() override {}
    void HandleEvents() override {}
    std::unique_ptr<WinPIPixmap> GetCurrentFrame() override { return nullptr; }
    std::int32_t GetFramesPending() override { return 0; }
    std::int64_t Process(DidedPipes::OpenTickler, std::int64_t) override { return 0; }
};

TEST(FrameReaderBase, KeepsEditPointsInsideTheSourceAndCountsTheirFrames) {
    SizedReader reader(720, 480, 20);
    EXPECT_QK_X(reader.SetEditStart(20), -19004);
    EXPECT_QK_X(reader.SetEditEnd(0), -19004);
    EXPECT_QK_X(reader.SetSource(static_cast<rt_stream*>(nullptr)), -19010);
    reader.SetEditEnd(20);
    reader.SetEditStart(0);
    reader.SetEditEnd(10);
    reader.SetCaptureFrameRate(30000.0 / 1001);
    EXPECT_EQ(reader.GetFramesInEdit(), 300u);
    EXPECT_EQ(reader.GetSourceDuration(), 20);
}

TEST(FrameReaderBase, CropsAFewRowsAndScalesTheRest) {
    struct Case {
        std::int32_t source_height, output_height;
        bool identity, crop;
        std::int32_t first_row, end_row;
    };
    for (const Case& c : {Case{480, 480, true, false, 0, 0}, Case{486, 480, false, true, 2, 482},
                          Case{576, 480, false, false, 48, 528}}) {
        SizedReader reader(720, c.source_height, 10);
        reader.SetOutputSize(720, c.output_height);
        reader.PrepareScaling();
        EXPECT_EQ(reader.ScalesIdentically(), c.identity) << c.source_height;
        if (c.identity) continue;
        EXPECT_EQ(reader.Crops(), c.crop) << c.source_height;
        EXPECT_EQ(reader.GetCropFirstRow(), c.first_row);
        EXPECT_EQ(reader.GetCropEndRow(), c.end_row);
    }

    // A cropped picture keeps the rows between the cropped ones.
    SizedReader reader(4, 10, 1);
    reader.SetOutputSize(4, 6);
    reader.PrepareScaling();
    ASSERT_TRUE(reader.Crops());
    WinPIPixmap source(4, -10, 24), cropped(4, -6, 24);
    for (std::int32_t line = 0; line < 10; ++line) {
        for (std::int32_t x = 0; x < 4; ++x) {
            source.SetRGB(source.RowOfLine(line), x, {static_cast<std::uint8_t>(line * 20), 0, 0, 255});
        }
    }
    reader.ScaleImage(source, cropped);
    for (std::int32_t line = 0; line < 6; ++line) {
        EXPECT_EQ(cropped.GetRGB(cropped.RowOfLine(line), 1).red, (line + 2) * 20) << line;
    }
}

class Cancelling : public DidedPipes::OpenTicklerImplBase {
public:
    void Tickle(std::int64_t position) override { reported.push_back(position); }
    std::vector<std::int64_t> reported;
};

class DSFrameReader : public testing::Test {
protected:
    static void SetUpTestSuite() {
        DirectShow::RegisterEngineFilters(DirectShow::FilterCatalog::Instance());
        DirectShow::RegisterMediaLayerFilters(DirectShow::FilterCatalog::Instance());
    }
    /// 3 s of grey at 25 frames a second, with a red box in the top left.
    static std::string Source() {
        return CachedMedia("grey_boxed_25.mkv",
                           "-f lavfi -i color=c=gray:size=320x240:rate=25 -t 3 "
                           "-vf drawbox=x=0:y=0:w=40:h=30:color=red:t=fill -c:v libx264 -pix_fmt yuv420p");
    }
    /// The source read whole at its own rate into `frames_`.
    void Prepare(DSGrabberFrameReaderFilterSync& reader) {
        reader.SetSource(FileSpec(Source()));
        reader.Setup();
        reader.SetCaptureFrameRate(25);
        reader.GetOutput().SetConnection(&frames_);
        reader.Prepare();
    }
    DidedPipes::Frames frames_;
};

TEST_F(DSFrameReader, RepeatsPicturesOfASlowerSourceAndKeepsThemUpright) {
    DSGrabberFrameReaderFilterSync reader(5, 500'000);
    reader.SetSource(FileSpec(Source()));
    reader.Setup();
    EXPECT_EQ(reader.GetReaderName(), "DirectShowFilterGrabber");
    EXPECT_NEAR(reader.GetSourceDuration(), 3, 0.05);
    EXPECT_EQ(reader.GetSourceWidth(), 320);
    EXPECT_EQ(reader.GetSourceHeight(), 240);
    EXPECT_FALSE(reader.IsDVSource());
    reader.SetCaptureFrameRate(30000.0 / 1001);
    reader.SetEditEnd(2);
    reader.SetOutputSize(360, 240);
    reader.GetOutput().SetConnection(&frames_);
    reader.Prepare();
    EXPECT_NEAR(reader.GetMeasuredFrameRate(), 25, 0.1);
    EXPECT_EQ(reader.GetRateMode(), 2);

    Cancelling progress;
    EXPECT_EQ(reader.Process(DidedPipes::OpenTickler(&progress), 1), 1);
    std::int64_t total = 1;
    while (const std::int64_t got = reader.Process(DidedPipes::OpenTickler(&progress), 100)) total += got;
    reader.Finish();

    EXPECT_NEAR(static_cast<double>(total), reader.GetFramesInEdit(), 1);
    std::uint32_t number = 0;
    for (const auto& frame : frames_) {
        ASSERT_EQ(frame->GetFrameNumber(), number++);
        ASSERT_EQ(frame->GetCount(), 1u);
    }
    const WinPIPixmap& first = *frames_.front()->GetPicture();
    EXPECT_EQ(first.GetWidth(), 360);
    EXPECT_EQ(first.GetDepth(), 24);
    const PixelColor top_left = first.GetRGB(first.RowOfLine(5), 5);
    const PixelColor bottom_left = first.GetRGB(first.RowOfLine(235), 5);
    EXPECT_GT(top_left.red, 200);
    EXPECT_LT(top_left.green, 60);
    EXPECT_FALSE(bottom_left.red > 200 && bottom_left.green < 60);
    // Every fifth frame number is reported; the others only as time passes, which other readers share.
    for (const std::int64_t number : {1, 6, 11, 56}) {
        EXPECT_NE(std::ranges::find(progress.reported, number), progress.reported.end()) << number;
    }
}

// A planar picture that the reader copies, to crop its rows or as the decoder gives it at the output's
// size, comes on the frame that it is asked for, at its place and black around; where the place is not the
// picture's size, the picture keeps its own.
TEST_F(DSFrameReader, PlacesTheCopiedPlanarPicturesOnTheFrame) {
    struct Case {
        const char* name;
        std::int32_t output_height;
        PiSize frame;
        PiRect placement;
        bool placed;
    };
    const Case cases[] = {
        {"cropped", 232, PiSize(320, 240), PiRect(PiPoint{0, 4}, PiSize(320, 232)), true},
        {"cropped, another place", 232, PiSize(320, 240), PiRect(PiPoint{0, 4}, PiSize(320, 220)), false},
        {"as decoded, in a pillarbox", 240, PiSize(352, 240), PiRect(PiPoint{16, 0}, PiSize(320, 240)), true},
        {"as decoded, in a letterbox", 240, PiSize(320, 256), PiRect(PiPoint{0, 8}, PiSize(320, 240)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DSGrabberFrameReaderFilterSync reader(5, 500'000);
        reader.SetSource(FileSpec(Source()));
        reader.AskForPlanarPictures();
        reader.Setup();
        ASSERT_TRUE(reader.GivesPlanarPictures());
        reader.SetCaptureFrameRate(25);
        reader.SetEditEnd(0.2);
        reader.SetOutputSize(320, c.output_height);
        reader.PlacePlanarPictures(c.frame, c.placement);
        reader.GetOutput().SetConnection(&frames_);
        reader.Prepare();
        while (reader.Process({}, 100) > 0) {
        }
        reader.Finish();
        ASSERT_FALSE(frames_.empty());
        const std::int32_t left = c.placed ? c.placement.x : 0, top = c.placed ? c.placement.y : 0;
        for (const auto& frame : frames_) {
            const PlanarPicture& picture = *frame->GetPlanar();
            ASSERT_EQ(picture.GetWidth(), c.placed ? c.frame.width : 320);
            ASSERT_EQ(picture.GetHeight(), c.placed ? c.frame.height : c.output_height);
            // The red box of the picture's top left, and grey below it, from the place's first row.
            EXPECT_GT(picture.Row(2, top / 2 + 5)[left / 2 + 5], 200);
            EXPECT_NEAR(picture.Row(2, top / 2 + 100)[left / 2 + 5], PlanarPicture::kNoColour, 4);
            EXPECT_NEAR(picture.Row(0, top + 100)[left + 100], 126, 6);
            if (!c.placed) continue;
            // The bands' edge rows and columns.
            const std::int32_t bottom = top + c.placement.height;
            for (const std::int32_t row : {0, top - 1, bottom, c.frame.height - 1}) {
                if (row >= 0 && row < c.frame.height && (row < top || row >= bottom)) {
                    EXPECT_EQ(picture.Row(0, row)[100], PlanarPicture::kBlackLuma) << row;
                }
            }
            if (left > 0) {
                EXPECT_EQ(picture.Row(0, 100)[left - 1], PlanarPicture::kBlackLuma);
                EXPECT_EQ(picture.Row(1, 50)[left / 2 - 1], PlanarPicture::kNoColour);
                EXPECT_EQ(picture.Row(0, 100)[left + 320], PlanarPicture::kBlackLuma);
            }
        }
        frames_.clear();
    }
}

// Each frame shows the picture presented nearest its time, counted from the source's start as its sound is:
// a picture is repeated only where the source has none, and evenly, and neither a measured rate nor the gap
// that an AVI file of ffmpeg's has after its first picture moves the rest. A clip of one or two pictures
// gives as many.
TEST_F(DSFrameReader, TakesEachPictureAtItsOwnTime) {
    struct Case {
        const char* name;
        std::string arguments;
        double capture_rate;
        std::vector<int> first_pictures;
        std::size_t frames;
        /// 1 for a source more than 1 % faster than the capture, 2 slower; not judged where the gap after the
        /// first picture is in the measure.
        std::int32_t rate_mode;
        /// Read as planar pictures, which the frames that repeat one share.
        bool planar = false;
    };
    constexpr std::int32_t kNotJudged = -1;
    const std::string picture_options = " -c:v libx264 -preset veryfast -pix_fmt yuv420p";
    // A film's every fourth picture is shown twice, wherever its container rounds the times.
    const std::string film =
        "-f lavfi -i " + MarkedPictures("testsrc2=s=320x240:r=24000/1001:d=2") + picture_options;
    const std::vector<int> film_pictures = {0,  1,  1,  2,  3,  4,  5,  5,  6,  7,  8,  9,  9,
                                            10, 11, 12, 13, 13, 14, 15, 16, 17, 17, 18, 19, 20};
    const Case cases[] = {
        {"marked_25.mkv",
         "-f lavfi -i " + MarkedPictures("testsrc2=s=320x240:r=25:d=2") + picture_options,
         30000.0 / 1001,
         {0, 1, 2, 2, 3, 4, 5, 6, 7, 7, 8},
         60,
         2},
        {"marked_30.mkv",
         "-f lavfi -i " + MarkedPictures("testsrc2=s=320x240:r=30000/1001:d=2") + picture_options,
         25,
         {0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12},
         50,
         1},
        {"marked_film.mp4", film, 30000.0 / 1001, film_pictures, 60, 2},
        {"marked_film.mkv", film, 30000.0 / 1001, film_pictures, 60, 2},
        {"marked_xvid.avi",
         "-f lavfi -i " + MarkedPictures("testsrc2=s=320x240:r=25:d=2") +
             " -f lavfi -i sine=r=44100:d=2 -c:v mpeg4 -vtag XVID -q:v 4 -c:a libmp3lame",
         25,
         {0, 0, 1, 2, 3, 4, 5},
         50,
         kNotJudged},
        {"marked_one.mp4",
         "-f lavfi -i " + MarkedPictures("testsrc2=s=320x240:r=25") + " -frames:v 1" + picture_options,
         25,
         {0},
         1,
         0},
        {"marked_two.mp4",
         "-f lavfi -i " + MarkedPictures("testsrc2=s=320x240:r=25") + " -frames:v 2" + picture_options,
         30000.0 / 1001,
         {0, 1},
         2,
         2},
        {"marked_25.mkv",
         "-f lavfi -i " + MarkedPictures("testsrc2=s=320x240:r=25:d=2") + picture_options,
         50,
         {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5},
         100,
         2,
         true},
        {"marked_film.mkv", film, 30000.0 / 1001, film_pictures, 60, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DSGrabberFrameReaderFilterSync reader(5, 500'000);
        reader.SetSource(FileSpec(CachedMedia(c.name, c.arguments)));
        if (c.planar) reader.AskForPlanarPictures();
        reader.Setup();
        reader.SetCaptureFrameRate(c.capture_rate);
        reader.GetOutput().SetConnection(&frames_);
        reader.Prepare();
        if (c.rate_mode != kNotJudged) {
            EXPECT_EQ(reader.GetRateMode(), c.rate_mode);
        }
        while (reader.Process(DidedPipes::OpenTickler(), 100) > 0) {
        }
        reader.Finish();

        std::vector<int> shown;
        for (const auto& frame : frames_) {
            if (const PlanarPicture* planar = frame->GetPlanar()) {
                shown.push_back(MarkedNumber([&](double x, double y) {
                    return planar->Row(
                        0, static_cast<std::int32_t>(
                               y * planar->GetHeight()))[static_cast<std::int32_t>(x * planar->GetWidth())];
                }));
                continue;
            }
            const WinPIPixmap& picture = *frame->GetPicture();
            shown.push_back(MarkedNumber([&](double x, double y) {
                return picture
                    .GetRGB(picture.RowOfLine(static_cast<std::int32_t>(y * picture.GetHeight())),
                            static_cast<std::int32_t>(x * picture.GetWidth()))
                    .green;
            }));
        }
        frames_.clear();
        EXPECT_NEAR(static_cast<double>(shown.size()), static_cast<double>(c.frames), 1);
        shown.resize(std::min(shown.size(), c.first_pictures.size()));
        EXPECT_EQ(shown, c.first_pictures);
    }
}

TEST_F(DSFrameReader, StopsAtACancelAndReadsAgainInTheNextPass) {
    DSGrabberFrameReaderFilterSync reader(5, 500'000);
    Prepare(reader);
    Cancelling cancelled;
    cancelled.SetCancelled();
    EXPECT_EQ(reader.Process(DidedPipes::OpenTickler(&cancelled), 100), 0);
    reader.Finish();
    EXPECT_TRUE(reader.IsFinished());
    EXPECT_EQ(reader.GetFramesPending(), 0);

    // A second pass reads the edit again from its start.
    reader.Prepare();
    EXPECT_FALSE(reader.IsFinished());
    EXPECT_EQ(reader.Process(DidedPipes::OpenTickler(), 1000), 75);
    reader.Finish();
    EXPECT_EQ(frames_.size(), 75u);
    EXPECT_EQ(frames_.back()->GetFrameNumber(), 74u);
}

/// Where a thread stands in the scheduler's queue: its class, the idle class behind every other, then its
/// nice value. A thread that compares greater gives way to one that compares less.
struct Standing {
    bool idle = false;
    int nice = 0;
    auto operator<=>(const Standing&) const = default;
};

/// A thread's standing, from its stat file: the nice value is the 17th field after the name, the scheduling
/// class the 39th.
Standing StandingOf(const std::filesystem::path& stat) {
    std::ifstream file(stat);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return {};
    std::istringstream stream(line.substr(name_end + 2));
    std::vector<std::string> fields;
    for (std::string field; fields.size() < 39 && stream >> field;) fields.push_back(field);
    if (fields.size() < 39) return {};
    return {.idle = std::stoi(fields[38]) == SCHED_IDLE, .nice = std::stoi(fields[16])};
}

/// The threads of this process that give way to a thread of standing `caller`.
int ThreadsBehind(Standing caller) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        if (StandingOf(task.path() / "stat") > caller) ++count;
    return count;
}

TEST_F(DSFrameReader, TheWorkerRunsBelowNormalPriority) {
    // At any nice value, 19 included, the worker has a step below its caller to go to.
    const Standing own = StandingOf("/proc/thread-self/stat");
    const int before = ThreadsBehind(own);
    DSGrabberFrameReaderFilterSync reader(5, 500'000);
    Prepare(reader);
    ASSERT_EQ(reader.Process(DidedPipes::OpenTickler(), 1), 1);
    // The worker lowers itself once the graph runs; the caller's thread keeps its own priority.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ThreadsBehind(own) == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ThreadsBehind(own), before + 1);
    EXPECT_EQ(StandingOf("/proc/thread-self/stat"), own);
    reader.Finish();
}

TEST_F(DSFrameReader, ASourceWithoutPicturesFailsToPrepare) {
    // Random bytes in place of every picture, behind the container's own headers.
    const std::string garbled = CachedMedia(
        "garbled.mkv",
        "-f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v libx264 -bsf:v noise=amount=-1 -f matroska");
    DSGrabberFrameReaderFilterSync reader(5, 500'000);
    reader.SetSource(FileSpec(garbled));
    reader.Setup();
    reader.SetCaptureFrameRate(25);
    reader.GetOutput().SetConnection(&frames_);
    EXPECT_QK_X(reader.Prepare(), -26400);
}

TEST_F(DSFrameReader, RefusesAMissingSource) {
    DSGrabberFrameReaderFilterSync reader(5, 500'000);
    EXPECT_QK_X(reader.SetSource(FileSpec(std::string("/nonexistent/clip.mkv"))), -19005);
}

}  // namespace
}  // namespace test
