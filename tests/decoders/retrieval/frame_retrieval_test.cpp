#include "decoders/retrieval/frame_retrieval.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/errors/decoding_messages.h"
#include "decoders/front/stream_frames.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/pixmap_utils.h"
#include "pixmap/win_pixmap.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/source_media_importer.h"
#include "support/authored_project.h"
#include "support/errors.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "upgrade/project_file.h"

namespace {

namespace fs = std::filesystem;

// A program stream that the engine indexes itself, and a movie that only the platform decoders read.
constexpr char kIndexedArguments[] = "-f lavfi -i testsrc2=s=720x576:r=25:d=2 -an -target pal-dvd";
constexpr char kMovieArguments[] = "-f lavfi -i testsrc2=s=320x240:r=30:d=3 -c:v mjpeg -q:v 3";

struct Differences {
    int largest = 0;
    std::size_t over_two = 0;  ///< Samples more than 2 levels off.
};

/// How the colour samples of the picture differ from ffmpeg's, top row first.
Differences Compare(const PIPixmap& picture, const test::Bytes& expected, int bytes_per_pixel) {
    Differences differences;
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < picture.GetWidth(); ++x) {
            const std::uint8_t* want =
                &expected.at((static_cast<std::size_t>(y) * picture.GetWidth() + x) * bytes_per_pixel);
            const PixelColor got = picture.GetRGB(picture.RowOfLine(y), x);
            for (const int difference :
                 {std::abs(got.blue - want[0]), std::abs(got.green - want[1]), std::abs(got.red - want[2])}) {
                differences.largest = std::max(differences.largest, difference);
                differences.over_two += difference > 2;
            }
        }
    }
    return differences;
}

class FrameRetrievalTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    FrameRetrievalTest() { ZREditorMacros::InitCache(root_, true); }

    SFEditor Import(const std::string& name, const std::string& arguments) {
        const std::string path = test::CopyOfMedia(media_, name, arguments);
        return ImportSourceFile(root_, FileSpec(path), {}, SourceMediaImporter(decoders_), {}, kNoCompanions)
            .at(0);
    }

    /// The video of the imported file.
    BasicSessionFileMgr ImportVideo(const std::string& name, const std::string& arguments) {
        const SFEditor entry = Import(name, arguments);
        return BasicSessionFileMgr(entry, entry.GetFirstVideoStreamID());
    }

    DidedCacheEditor Cache() const { return root_.GetProjectCache(); }

    test::CapturedDiagnostics quiet_;
    test::AuthoredProject project_;
    const ZREditor& root_ = project_.Root();
    test::TempDir media_;
    CWinDecoders decoders_;
};

TEST_F(FrameRetrievalTest, IndexedMpegIsDecodedInSoftware) {
    const BasicSessionFileMgr media = ImportVideo("indexed.mpg", kIndexedArguments);
    const DVDStream& stream = media.GetStream();
    // The software decoder treats luma below black apart, as ffmpeg's nearest-sample conversion does not.
    const test::Bytes expected = test::FfmpegOutput(
        media_ / "indexed.mpg", "-sws_flags neighbor -frames:v 1 -f rawvideo -pix_fmt bgr24");

    WinPIPixmap frame;
    AVDecoderUtilities::DecodeFrame(decoders_, stream, 0.0, frame, false, std::nullopt);
    ASSERT_EQ(frame.GetWidth(), 720);
    ASSERT_EQ(frame.GetHeight(), 576);
    EXPECT_EQ(frame.GetDepth(), 24);
    EXPECT_LT(Compare(frame, expected, 3).over_two, expected.size() / 500);
    WinPIPixmap scaled;
    AVDecoderUtilities::DecodeFrame(decoders_, stream, 0.0, scaled, false, PiSize{180, 120});
    EXPECT_EQ(scaled.GetBounds(), PiRect(0, 0, 180, 120));
    EXPECT_EQ(scaled.GetDepth(), 24);

    WinPIPixmap thumbnail;
    AVDecoderUtilities::DecodeThumb(decoders_, stream, 0.0, thumbnail);
    EXPECT_EQ(thumbnail.GetBounds(), PiRect(0, 0, 90, 72));

    // Without a sequence header in every group, the software decoder cannot start anywhere. The platform's
    // starts at the first picture, which a search by time stamps could pass.
    stream.GetStreamInfo().SetMissingSeqHdr(true);
    WinPIPixmap grabbed;
    AVDecoderUtilities::DecodeFrame(decoders_, stream, 0.0, grabbed, false, std::nullopt);
    EXPECT_EQ(grabbed.GetBounds(), PiRect(0, 0, 720, 576));
    EXPECT_EQ(grabbed.GetDepth(), 32);
    EXPECT_LE(Compare(grabbed, expected, 3).largest, 2);
}

TEST_F(FrameRetrievalTest, OtherMediaComeFromThePlatformDecoders) {
    const BasicSessionFileMgr media = ImportVideo("movie.mov", kMovieArguments);
    const test::Bytes expected = test::FfmpegOutput(
        media_ / "movie.mov", "-vf 'select=eq(n\\,30)' -frames:v 1 -f rawvideo -pix_fmt bgra");

    WinPIPixmap frame;
    AVDecoderUtilities::DecodeFrame(decoders_, media.GetStream(), 1.0, frame, false, std::nullopt);
    ASSERT_EQ(frame.GetBounds(), PiRect(0, 0, 320, 240));
    EXPECT_LE(Compare(frame, expected, 4).largest, 1);

    WinPIPixmap scaled;
    AVDecoderUtilities::DecodeFrame(decoders_, media.GetStream(), 1.0, scaled, false, PiSize{180, 120});
    EXPECT_EQ(scaled.GetBounds(), PiRect(0, 0, 180, 120));
    EXPECT_EQ(scaled.GetDepth(), frame.GetDepth());
}

TEST_F(FrameRetrievalTest, FramesOnceDecodedComeFromTheCache) {
    ASSERT_TRUE(Cache().IsInitialized());
    const SFEditor entry = Import("movie.mov", kMovieArguments);
    WinPIPixmap decoded;
    {
        const BasicSessionFileMgr media(entry, entry.GetFirstVideoStreamID());
        ZREditorMacros::GetVideoFrame(media.GetStream(), 1.0, decoders_, Cache(), decoded, false,
                                      std::nullopt, std::nullopt);
        ASSERT_EQ(decoded.GetWidth(), 320);
    }
    // The media go while the project is closed.
    project_.Save();
    decoders_.Close();
    fs::rename(media_ / "movie.mov", media_ / "gone.mov");
    const cli::Project reopened(FileSpec(project_.Path()), cli::Project::IfMissing::Fail);
    const BasicSessionFileMgr missing(reopened.Root(), entry.Name(), entry.GetFirstVideoStreamID());
    ASSERT_TRUE(missing.GetStream().IsMissing());
    const DidedCacheEditor cache = reopened.Root().GetProjectCache();

    WinPIPixmap cached;
    ZREditorMacros::GetVideoFrame(missing.GetStream(), 1.0, decoders_, cache, cached, false, std::nullopt,
                                  std::nullopt);
    EXPECT_EQ(cached.ExportFlat(), decoded.ExportFlat());

    // Thumbnails share the frames' names, and a pixmap of a size takes the picture scaled.
    WinPIPixmap thumbnail;
    ZREditorMacros::GetVideoThumb(missing.GetStream(), 1.0, decoders_, cache, thumbnail);
    EXPECT_EQ(thumbnail.ExportFlat(), decoded.ExportFlat());
    WinPIPixmap smaller(160, 120, 32);
    ZREditorMacros::GetVideoFrame(missing.GetStream(), 1.0, decoders_, cache, smaller, false, std::nullopt,
                                  std::nullopt);
    const PixelColor middle = smaller.GetRGB(smaller.RowOfLine(60), 80);
    EXPECT_NE(middle, PixelColor{});

    WinPIPixmap larger(640, 480, 32);
    EXPECT_QK_X(ZREditorMacros::GetVideoFrame(missing.GetStream(), 1.0, decoders_, cache, larger, false,
                                              std::nullopt, std::nullopt),
                msg::kAssetMissing);
}

TEST_F(FrameRetrievalTest, AFilmReplacedOnDiskIsDecodedAfresh) {
    const BasicSessionFileMgr media = ImportVideo("movie.mov", kMovieArguments);
    const auto middle = [&] {
        WinPIPixmap frame;
        ZREditorMacros::GetVideoFrame(media.GetStream(), 1.0, decoders_, Cache(), frame, false, std::nullopt,
                                      std::nullopt);
        return frame.GetRGB(frame.RowOfLine(120), 160);
    };
    const PixelColor before = middle();
    ASSERT_EQ(middle(), before);

    // Another film of the same kind is saved over it, a while later.
    decoders_.Close();
    const std::string path = media_ / "movie.mov";
    const fs::file_time_type saved = fs::last_write_time(path);
    fs::copy_file(test::CachedMedia("red.mov", "-f lavfi -i color=red:s=320x240:r=30:d=3 -c:v mjpeg -q:v 3"),
                  path, fs::copy_options::overwrite_existing);
    fs::last_write_time(path, saved + std::chrono::minutes(1));
    const PixelColor after = middle();
    EXPECT_GT(after.red, 200);
    EXPECT_LT(after.green, 40);
}

TEST_F(FrameRetrievalTest, ABrightThumbnailSkipsTheBlackStart) {
    const BasicSessionFileMgr media =
        ImportVideo("late.mov",
                    "-f lavfi -i color=black:s=160x120:r=25:d=2 -f lavfi -i testsrc2=s=160x120:r=25:d=2 "
                    "-filter_complex concat=n=2:v=1:a=0 -c:v mjpeg -q:v 3");
    WinPIPixmap thumbnail;
    const double chosen =
        ZREditorMacros::GetBrightVideoThumb(media.GetStream(), 0.0, decoders_, Cache(), thumbnail);
    EXPECT_GE(chosen, 2.0);
    EXPECT_GT(PIPixmapUtils().GetMaxChannelDeviation(thumbnail), 32u);

    // A picture with detail at once is taken as it is.
    const double at_once =
        ZREditorMacros::GetBrightVideoThumb(media.GetStream(), 3.0, decoders_, Cache(), thumbnail);
    EXPECT_EQ(at_once, 3.0);
}

}  // namespace
