#include "decoders/retrieval/frame_retrieval.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/errors/decoding_messages.h"
#include "decoders/front/stream_frames.h"
#include "decoders/retrieval/held_frames.h"
#include "decoders/win_decoders.h"
#include "macros/import/import_source_file.h"
#include "macros/project/project_folders.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/streams/session/frame_cache_ref_set.h"
#include "model/streams/session/stream_file_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/graphics.h"
#include "pixmap/pixmap_utils.h"
#include "pixmap/win_pixmap.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/source_media_importer.h"
#include "support/authored_project.h"
#include "support/bytes.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "upgrade/project_file.h"

namespace {

namespace fs = std::filesystem;

constexpr double kInTheSecondFile = 1.5;  ///< Seconds into a film cut in two files.

/// A film whose left half is bluish and right half dark red, or the other way round. Only the values of the
/// blocks change between the two, so that their bytes lie where the other's do and one can stand for the
/// other in a stream indexed from it.
std::string SidedFilm(bool blue_left) {
    const char* const left = blue_left ? "168" : "88";
    const char* const right = blue_left ? "88" : "168";
    return test::CachedMedia(std::string("sided_") + (blue_left ? "blue" : "red") + ".mpg",
                             std::string("-f lavfi -i \"color=black:s=720x576:r=25:d=2,format=yuv420p,") +
                                 "geq=lum=if(lt(X\\,360)\\," + left + "\\," + right + "):cb=" + left +
                                 ":cr=" + right + "\" -an -target pal-dvd -q:v 4 -g 12");
}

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

/// The names of the pictures that the stream keeps in the cache.
std::vector<std::string> KeptNames(const DVDStream& stream) {
    std::vector<std::string> names;
    for (const Stream::FrameCacheRefEditor& ref : stream.Base().GetStreamFile().FindFrameCacheRefs()) {
        for (const std::string& recorded : {ref.GetFrameCacheID(), ref.GetThumbCacheID()})
            if (!recorded.empty()) names.push_back(recorded.substr(0, recorded.find('@')));
    }
    return names;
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

    /// Where a film is cut in two files, so that its last second lies in the second.
    static std::size_t CutOf(const test::Bytes& film) { return film.size() / 3 + 1001; }

    /// The video of a set of two files in `folder` that hold `film`.
    BasicSessionFileMgr ImportInTwo(const std::string& folder, const test::Bytes& film) {
        const std::size_t cut = CutOf(film);
        test::WriteFile(folder + "/VTS_01_2.VOB", test::Slice(film, cut, film.size() - cut));
        test::WriteFile(folder + "/VTS_01_1.VOB", test::Slice(film, 0, cut));
        const SFEditor entry = ImportSourceFile(root_, FileSpec(folder + "/VTS_01_1.VOB"), {},
                                                SourceMediaImporter(decoders_), {}, kNoCompanions)
                                   .at(0);
        BasicSessionFileMgr media(entry, entry.GetFirstVideoStreamID());
        EXPECT_EQ(media.GetStream().Base().GetStreamFile().GetSystemStreamPartCount(), 2u);
        return media;
    }

    /// Whether the cache's folder holds a file of the picture, once what is in memory has been written out.
    bool HasCacheFile(const std::string& name) const {
        Cache().Save();
        const FileSpec folder = ZREditorMacros::GetCacheDirectory(root_).Lookup("CacheDataFiles");
        for (const auto& entry : fs::directory_iterator(folder.FullPath()))
            if (entry.path().stem() == name) return true;
        return false;
    }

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

TEST_F(FrameRetrievalTest, FramesDecodedAtOnceAreThoseDecodedOneByOne) {
    const BasicSessionFileMgr indexed = ImportVideo("indexed.mpg", kIndexedArguments);
    // More times than processors, a time twice, and one in the stream's last group.
    const std::vector<double> times{0.0, 0.5, 1.0, 1.5, 0.0, 0.2, 0.7, 1.2, 1.9,
                                    0.4, 0.9, 1.4, 1.7, 0.1, 0.3, 0.6, 0.8, 1.1};
    const std::vector<std::unique_ptr<PIPixmap>> frames =
        AVDecoderUtilities::DecodeFramesAtOnce(indexed.GetStream(), times);
    ASSERT_EQ(frames.size(), times.size());
    for (std::size_t index = 0; index < times.size(); ++index) {
        SCOPED_TRACE(times[index]);
        WinPIPixmap alone;
        AVDecoderUtilities::DecodeFrame(decoders_, indexed.GetStream(), times[index], alone, false,
                                        std::nullopt);
        ASSERT_NE(frames[index], nullptr);
        ASSERT_EQ(frames[index]->GetBounds(), alone.GetBounds());
        ASSERT_EQ(frames[index]->GetDepth(), alone.GetDepth());
        std::size_t different = 0;
        for (std::int32_t row = 0; row < alone.GetHeight(); ++row)
            for (std::int32_t column = 0; column < alone.GetWidth(); ++column)
                different += frames[index]->GetRGB(row, column) != alone.GetRGB(row, column);
        EXPECT_EQ(different, 0u);
    }

    // What only the platform decoders read is left to `DecodeFrame`.
    const BasicSessionFileMgr movie = ImportVideo("movie.mov", kMovieArguments);
    for (const auto& frame : AVDecoderUtilities::DecodeFramesAtOnce(movie.GetStream(), times))
        EXPECT_EQ(frame, nullptr);
}

// Pictures for thumbnails are decoded at twice the size they are drawn at, halving each way, and the picture
// held of a frame serves only a page that asks for its size.
TEST_F(FrameRetrievalTest, PicturesForThumbnailsAreDecodedAndHeldAtTheSizeTheyAreDrawnFrom) {
    const BasicSessionFileMgr media = ImportVideo("indexed.mpg", kIndexedArguments);
    const DVDStream& stream = media.GetStream();
    const std::vector<double> times{0.0};
    const auto reduced = AVDecoderUtilities::DecodeFramesAtOnce(stream, times, PiSize{160, 128});
    const auto whole = AVDecoderUtilities::DecodeFramesAtOnce(stream, times);
    ASSERT_NE(reduced[0], nullptr);
    ASSERT_NE(whole[0], nullptr);
    EXPECT_EQ(reduced[0]->GetBounds(), PiRect(0, 0, 360, 288));
    EXPECT_EQ(whole[0]->GetBounds(), PiRect(0, 0, 720, 576));
    EXPECT_EQ(AVDecoderUtilities::ThumbnailPictureSize(stream, {160, 128}), PiSize(360, 288));
    EXPECT_EQ(AVDecoderUtilities::ThumbnailPictureSize(stream, {361, 100}), PiSize(720, 576));

    ZREditorMacros::HeldFrames held;
    held.Hold(stream, 0.0, *reduced[0]);
    held.Hold(stream, 0.0, *whole[0]);
    EXPECT_EQ(held.Count(), 1u);
    WinPIPixmap copy;
    EXPECT_TRUE(held.CopyHeld(stream, 0.0, copy, PiSize{360, 288}));
    EXPECT_EQ(copy.GetBounds(), PiRect(0, 0, 360, 288));
    EXPECT_FALSE(held.CopyHeld(stream, 0.0, copy, PiSize{720, 576}));
    EXPECT_EQ(copy.GetBounds(), PiRect(0, 0, 360, 288));

    const BasicSessionFileMgr movie = ImportVideo("movie.mov", kMovieArguments);
    EXPECT_EQ(AVDecoderUtilities::ThumbnailPictureSize(movie.GetStream(), {160, 128}), std::nullopt);
}

/// `picture` drawn at `size`, as a menu page draws a thumbnail, as red, green and blue bytes.
test::Bytes DrawnAt(const PIPixmap& picture, PiSize size) {
    WinPIPixmap canvas(kInBitmap, size.width, size.height, 32);
    ThrowIfFailed(Graphics(canvas).DrawImage(
        picture, PiFRect(gt::Point<float>{}, gt::Size<float>(size.width, size.height)), picture.GetBounds()));
    test::Bytes colors;
    for (std::int32_t y = 0; y < size.height; ++y) {
        for (std::int32_t x = 0; x < size.width; ++x) {
            const PixelColor color = canvas.GetRGB(canvas.RowOfLine(y), x);
            colors.insert(colors.end(), {color.red, color.green, color.blue});
        }
    }
    return colors;
}

// A thumbnail drawn from the reduced picture looks as one drawn from the whole frame does, at the size of the
// shipped template's buttons: on a test pattern, and on interlaced noise, which has the most detail to lose.
TEST_F(FrameRetrievalTest, ThumbnailsFromReducedPicturesLookAsThoseFromWholeFrames) {
    const std::tuple<const char*, const char*, PiSize> films[] = {
        {"pattern.mpg", "-f lavfi -i testsrc2=s=720x576:r=25:d=4 -an -target pal-dvd", {120, 96}},
        {"noise.mpg",
         "-f lavfi -i testsrc2=s=720x480:r=30000/1001:d=4,noise=alls=20:allf=t -an -target ntsc-dvd -flags "
         "+ildct",
         {120, 80}},
    };
    const std::vector<double> times{0.0, 1.0, 2.0, 3.0};
    for (const auto& [name, arguments, button] : films) {
        const BasicSessionFileMgr media = ImportVideo(name, arguments);
        const auto reduced = AVDecoderUtilities::DecodeFramesAtOnce(media.GetStream(), times, button);
        const auto whole = AVDecoderUtilities::DecodeFramesAtOnce(media.GetStream(), times);
        for (std::size_t index = 0; index < times.size(); ++index) {
            ASSERT_NE(reduced[index], nullptr);
            ASSERT_NE(whole[index], nullptr);
            EXPECT_LT(reduced[index]->GetWidth(), whole[index]->GetWidth());
            EXPECT_GE(test::Psnr(DrawnAt(*reduced[index], button), DrawnAt(*whole[index], button)), 35)
                << name << " at " << times[index] << " s";
        }
    }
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

    // A stream that the file no longer holds is said to be missing, not shown as the file's first.
    media.GetStream().GetStreamInfo().SetUniqueID(media.GetStream().GetStreamInfo().GetDecoderIDOffset() + 3);
    WinPIPixmap missing;
    try {
        AVDecoderUtilities::DecodeFrame(decoders_, media.GetStream(), 1.0, missing, false, std::nullopt);
        ADD_FAILURE() << "a stream that the file lacks was decoded";
    } catch (const QK_X& error) {
        EXPECT_TRUE(error.Is(msg::kGetFrameFailed));
        EXPECT_EQ(error.GetAdditionalEnglishText(),
                  media_ / "movie.mov" + ": the decoders find no video stream 3 in it");
    }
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
    const authoring::Project reopened(FileSpec(project_.Path()), authoring::Project::IfMissing::Fail);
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
    // A picture too small for a later request gives way to the larger one.
    WinPIPixmap small(80, 60, 32);
    ZREditorMacros::GetVideoFrame(media.GetStream(), 1.0, decoders_, Cache(), small, false, std::nullopt,
                                  std::nullopt);
    const std::vector<std::string> too_small = KeptNames(media.GetStream());
    ASSERT_EQ(too_small.size(), 1u);
    WinPIPixmap large(320, 240, 32);
    ZREditorMacros::GetVideoFrame(media.GetStream(), 1.0, decoders_, Cache(), large, false, std::nullopt,
                                  std::nullopt);
    const std::vector<std::string> stale = KeptNames(media.GetStream());
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_NE(stale, too_small);
    EXPECT_FALSE(HasCacheFile(too_small[0]));

    const PixelColor before = middle();
    ASSERT_EQ(middle(), before);
    ASSERT_EQ(KeptNames(media.GetStream()), stale);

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
    // The picture of the old film is gone, from the stream and from the cache's folder.
    const std::vector<std::string> kept = KeptNames(media.GetStream());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept, stale);
    EXPECT_FALSE(HasCacheFile(stale[0]));
    EXPECT_TRUE(HasCacheFile(kept[0]));
}

/// The roads that read cached pictures: menus' thumbnails, and the frames that renders, previews and builds
/// draw. Each answers the colour of its picture a quarter of the way across, half way down.
struct PictureRoad {
    const char* name;
    PixelColor (*take)(const DVDStream& stream, double time, CAVDecoders& decoders,
                       const DidedCacheEditor& cache);
};

PixelColor LeftOf(const PIPixmap& picture) {
    return picture.GetRGB(picture.RowOfLine(picture.GetHeight() / 2), picture.GetWidth() / 4);
}

const PictureRoad kPictureRoads[] = {
    {"frame",
     [](const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache) {
         WinPIPixmap frame;
         ZREditorMacros::GetVideoFrame(stream, time, decoders, cache, frame, false, std::nullopt,
                                       std::nullopt);
         return LeftOf(frame);
     }},
    {"frame drawn into a picture of its own size",
     [](const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache) {
         WinPIPixmap frame(180, 144, 32);
         ZREditorMacros::GetVideoFrame(stream, time, decoders, cache, frame, true, std::nullopt,
                                       std::nullopt);
         return LeftOf(frame);
     }},
    {"thumbnail",
     [](const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache) {
         WinPIPixmap thumbnail;
         ZREditorMacros::GetVideoThumb(stream, time, decoders, cache, thumbnail);
         return LeftOf(thumbnail);
     }},
    {"menu thumbnail",
     [](const DVDStream& stream, double time, CAVDecoders& decoders, const DidedCacheEditor& cache) {
         WinPIPixmap thumbnail;
         EXPECT_EQ(ZREditorMacros::GetBrightVideoThumb(stream, time, decoders, cache, thumbnail), time);
         return LeftOf(thumbnail);
     }},
};

TEST_F(FrameRetrievalTest, AFilmOfSeveralFilesShowsTheFileThatWasSavedAgain) {
    const test::Bytes blue = test::ReadFile(SidedFilm(true));
    const test::Bytes red = test::ReadFile(SidedFilm(false));
    ASSERT_EQ(blue.size(), red.size());

    for (const PictureRoad& road : kPictureRoads) {
        SCOPED_TRACE(road.name);
        // A set of two files, bluish on the left, whose second file is saved again red on the left.
        const std::string folder = media_ / road.name;
        const std::string second = folder + "/VTS_01_2.VOB";
        const BasicSessionFileMgr media = ImportInTwo(folder, blue);
        const DVDStream& stream = media.GetStream();

        const PixelColor before = road.take(stream, kInTheSecondFile, decoders_, Cache());
        ASSERT_GT(before.blue, before.red + 60);
        ASSERT_EQ(road.take(stream, kInTheSecondFile, decoders_, Cache()), before);
        const std::vector<std::string> stale = KeptNames(stream);
        ASSERT_EQ(stale.size(), 1u);
        ASSERT_TRUE(HasCacheFile(stale[0]));

        stream.Close();
        const fs::file_time_type saved = fs::last_write_time(second);
        test::WriteFile(second, test::Slice(red, CutOf(red), red.size() - CutOf(red)));
        fs::last_write_time(second, saved + std::chrono::minutes(1));
        const PixelColor after = road.take(stream, kInTheSecondFile, decoders_, Cache());
        EXPECT_GT(after.red, after.blue + 60);

        // The stale picture has gone, from the stream and from the cache's folder.
        const std::vector<std::string> kept = KeptNames(stream);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_NE(kept[0], stale[0]);
        EXPECT_FALSE(HasCacheFile(stale[0]));
        EXPECT_TRUE(HasCacheFile(kept[0]));
        EXPECT_EQ(road.take(stream, kInTheSecondFile, decoders_, Cache()), after);
        EXPECT_EQ(KeptNames(stream), kept);
    }
}

TEST_F(FrameRetrievalTest, AStalePictureIsNotShownOnceItsFileIsGone) {
    const BasicSessionFileMgr media = ImportInTwo(media_ / "gone", test::ReadFile(SidedFilm(true)));
    const DVDStream& stream = media.GetStream();
    WinPIPixmap frame;
    ZREditorMacros::GetVideoFrame(stream, kInTheSecondFile, decoders_, Cache(), frame, false, std::nullopt,
                                  std::nullopt);
    const std::vector<std::string> stale = KeptNames(stream);
    ASSERT_EQ(stale.size(), 1u);

    // The second file is saved again as something that does not decode, and then goes.
    stream.Close();
    const std::string second = media_ / "gone/VTS_01_2.VOB";
    const fs::file_time_type saved = fs::last_write_time(second);
    const auto size = fs::file_size(second);
    test::WriteFile(second, test::Bytes(size, 0));
    fs::last_write_time(second, saved + std::chrono::minutes(1));
    for (const bool file_is_there : {true, false}) {
        SCOPED_TRACE(file_is_there ? "unreadable" : "gone");
        if (!file_is_there) fs::remove(second);
        stream.Close();
        WinPIPixmap again;
        EXPECT_ANY_THROW(ZREditorMacros::GetVideoFrame(stream, kInTheSecondFile, decoders_, Cache(), again,
                                                       false, std::nullopt, std::nullopt));
        EXPECT_THAT(KeptNames(stream), testing::IsEmpty());
        EXPECT_EQ(stream.Base().GetStreamFile().FindFrameCacheRefs().Size(), 0u);
        EXPECT_FALSE(HasCacheFile(stale[0]));
    }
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
