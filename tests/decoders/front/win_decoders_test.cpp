/*
 * Tests what the front says about files and the pictures it delivers from them. Descriptions are
 * compared with ffprobe's, movie frames with ffmpeg's, and surfaces with the front's own pixmaps.
 * Other tests give the front unreadable files, add RIFF chunks that carry timecodes or pixel
 * shapes, and count parser creations to see when a still is decoded again. The front's decoders
 * are registered once for the suite, while each test gets a new front.
 */
#include "decoders/win_decoders.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors/qk_x.h"
#include "core/tree/av_tree.h"
#include "decoders/still/psd_parser.h"
#include "model/streams/session/source_timecode_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/files.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/psd_files.h"
#include "support/riff_writer.h"
#include "surfaces/surface.h"

namespace {

class FrontTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CWinDecoders::Register(); }
    static void TearDownTestSuite() { CWinDecoders::Unregister(); }

    /// The descriptions the front gives of a file, or none when it answers false.
    struct Described {
        bool known = false;
        AVTreeArray node;
        // Takes the address of node, which is therefore declared first and already constructed at
        // this point.
        Stream::StreamInfoArray infos{&node, {}};
    };

    void Describe(const std::string& path, Described& out) {
        out.known = front.GetFileInfo(FileSpec(path), out.infos);
    }

    CWinDecoders front;
};

// std::stoul throws on an empty text, so a value that ffprobe does not give fails the test and is
// not read as 0.
std::uint32_t Number(const std::string& value) { return static_cast<std::uint32_t>(std::stoul(value)); }

TEST_F(FrontTest, DescribesEveryStreamAsFfprobeDoes) {
    for (const test::ForeignMedium* medium : {&test::kDvAvi, &test::kH264Mkv, &test::kMpeg4Mp4,
                                              &test::kMjpegMov, &test::kVbrMp3, &test::kU8Wav}) {
        SCOPED_TRACE(medium->name);
        const std::string path = test::PathOf(*medium);
        auto probe = test::Probe(path);
        Described described;
        Describe(path, described);
        ASSERT_TRUE(described.known);
        ASSERT_EQ(described.infos.Size(), Number(probe["format.nb_streams"]));
        for (std::uint32_t i = 0; i < described.infos.Size(); ++i) {
            const Stream::StreamInfoEditor info = described.infos[i];
            // Unique ids count from one, while ffprobe's stream indexes count from zero.
            EXPECT_EQ(info.GetUniqueID(), i + 1);
            const std::string key = "streams.stream." + std::to_string(i) + ".";
            if (probe[key + "codec_type"] == "video") {
                EXPECT_EQ(info.GetStreamClassType(), Stream::eStreamClassVideo);
                EXPECT_EQ(info.GetHSize(), std::stoi(probe[key + "width"]));
                EXPECT_EQ(info.GetVSize(), std::stoi(probe[key + "height"]));
            } else {
                EXPECT_EQ(info.GetStreamClassType(), Stream::eStreamClassAudio);
                EXPECT_EQ(info.GetSampleRate(), Number(probe[key + "sample_rate"]));
                EXPECT_EQ(info.GetNumChannels(), Number(probe[key + "channels"]));
                // The bit rate is sample rate times sample size, with the channel count left out,
                // and it is expected of compressed sound such as the MP3 too.
                EXPECT_EQ(info.GetBitRate(), info.GetSampleRate() * info.GetSampleSize());
            }
        }
    }
}

TEST_F(FrontTest, DvAviAudioIsPcmAtRateTimesBits) {
    Described described;
    Describe(test::PathOf(test::kDvAvi), described);
    ASSERT_TRUE(described.known);
    ASSERT_EQ(described.infos.Size(), 2u);
    EXPECT_EQ(described.infos[1].GetExtraClassType(), Stream::eStreamClassAudioPCM);
    // 48,000 samples of 16 bits give 768,000.
    EXPECT_EQ(described.infos[1].GetBitRate(), 768'000u);
}

TEST_F(FrontTest, DescribesOtherFilesWhileOneIsLoaded) {
    const FileSpec movie(test::PathOf(test::kH264Mkv));
    ASSERT_TRUE(front.LoadForFrames(movie, FileSpec(), false));
    Described dv;
    Describe(test::PathOf(test::kDvAvi), dv);
    ASSERT_TRUE(dv.known);
    // The two files differ in width, 720 against 1280, which shows whose description was returned.
    EXPECT_EQ(dv.infos[0].GetHSize(), 720);
    // What is loaded stays, and still answers for itself.
    EXPECT_EQ(front.GetState(), CAVDecoders::State::Stopped);
    // A second load is refused with false while a medium is loaded, even for the same file; it
    // neither throws nor reloads.
    EXPECT_FALSE(front.LoadForFrames(movie, FileSpec(), false));
    Described mkv;
    Describe(movie.FullPath(), mkv);
    ASSERT_TRUE(mkv.known);
    EXPECT_EQ(mkv.infos[0].GetHSize(), 1280);
}

TEST_F(FrontTest, UnreadableFilesAreNotDescribedAndFailedLoadsCanBeRetried) {
    test::TempDir folder;
    test::WriteFile(folder / "noise.avi", std::string(4096, 'x'));
    // One file has a movie's extension and the other a picture's, so the refusal is checked for
    // both kinds of name.
    test::WriteFile(folder / "picture.pct", std::string(512, 'x'));
    const FileSpec noise(folder / "noise.avi");
    for (const std::string name : {"noise.avi", "picture.pct"}) {
        Described described;
        Describe(folder / name, described);
        EXPECT_FALSE(described.known) << name;
        // A failed description must leave no stream entries behind.
        EXPECT_EQ(described.infos.Size(), 0u) << name;
    }
    // The second attempt must fail just like the first: the front is back in Unloaded after an
    // error, so it tries the file again instead of refusing because something is loaded.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(front.LoadForFrames(noise, FileSpec(), false), QK_X) << attempt;
        EXPECT_EQ(front.GetState(), CAVDecoders::State::Unloaded);
    }
    EXPECT_THROW(front.OpenAudio(noise), QK_X);
    EXPECT_THROW(front.OpenAudio(noise), QK_X);
    EXPECT_THROW(front.GetFileDuration(noise), QK_X);
}

// Before anything is loaded no overlay can show: there is none to clear, and none to set.
TEST_F(FrontTest, ClearsTheSubpictureBeforeAnythingIsLoaded) {
    const CAVDecoders::ColorTable colours{};
    // A null picture means clearing, which succeeds when there is nothing to clear. A real picture
    // is refused below, since it could not be shown.
    EXPECT_TRUE(front.SetSubpicture(nullptr, PiPoint{0, 0}, colours));
    WinPIPixmap picture(8, 8, 8);
    EXPECT_FALSE(front.SetSubpicture(&picture, PiPoint{0, 0}, colours));
}

TEST_F(FrontTest, DurationOfAMovie) {
    // The tolerance of one 0.04 s frame leaves room for sound that runs slightly past the last
    // picture.
    EXPECT_NEAR(front.GetFileDuration(FileSpec(test::PathOf(test::kH264Mkv))), 4.0, 0.04);
}

TEST_F(FrontTest, RiffChunksGiveTimecodesAndPixelAspect) {
    test::TempDir folder;
    const test::Bytes dv = test::ReadFile(test::PathOf(test::kDvAvi));
    using test::RiffChunk;
    // What a chunk should lead to. TC_GLOBAL here means that no source timecode is expected, and
    // an empty aspect means that the stream stays Square.
    struct Case {
        RiffChunk chunk;
        TimecodeMode mode;
        std::optional<eAspectRatioType> aspect;
    };
    // A semicolon before the frames marks drop-frame timecode, a colon non-drop. Pixels of 64:45
    // stretch 720x576 to 1024x576, which is 16:9, and pixels of 10:11 turn 704x480 into 640x480,
    // which is 4:3. A ratio with a zero denominator has no meaning and must be ignored.
    const std::vector<Case> cases = {
        {RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", "01:00:00;00")}), TC_2997_DF, std::nullopt},
        {RiffChunk::List("Tdat", {RiffChunk::Text("tc_O", "01:00:00:00")}), TC_2997_NDF, std::nullopt},
        {RiffChunk::Data("KtwA", test::PixelAspectRecord(64, 45)), TC_GLOBAL, eAspectRatioType::Wide},
        {RiffChunk::Data("KtwA", test::PixelAspectRecord(10, 11)), TC_GLOBAL, eAspectRatioType::Standard},
        {RiffChunk::Data("KtwA", test::PixelAspectRecord(1, 0)), TC_GLOBAL, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = folder / ("chunks" + std::to_string(i) + ".avi");
        // Each case adds its chunk to the same unchanged DV bytes and writes a file of its own, so
        // the cases cannot affect one another.
        test::WriteFile(path, test::AddRiffChunk(dv, "AVI ", cases[i].chunk));
        Described described;
        Describe(path, described);
        ASSERT_TRUE(described.known);
        const Stream::StreamInfoEditor video = described.infos[0];
        if (cases[i].mode == TC_GLOBAL) {
            EXPECT_EQ(video.GetSourceTimecodes().Size(), 0u);
        } else {
            ASSERT_EQ(video.GetSourceTimecodes().Size(), 1u);
            EXPECT_EQ(video.GetSourceTimecodes()[0].GetTCMode(), cases[i].mode);
            // Non-drop 01:00:00:00 is frame 108,000, which at 29.97 frames a second is about
            // 3603.6 s. Drop-frame 01:00:00;00 is frame 107,892, or about 3600.0 s. The tolerance
            // of 4 s admits both readings.
            EXPECT_NEAR(video.GetSourceTimecodes()[0].GetTCTime(), 3600.0, 4.0);
            // The timecode belongs to the file, so the sound stream gets it as well as the video.
            EXPECT_EQ(described.infos[1].GetSourceTimecodes().Size(), 1u);
        }
        EXPECT_EQ(video.GetAspectRatio(), cases[i].aspect.value_or(eAspectRatioType::Square));
    }
}

TEST_F(FrontTest, FramesOfAMovieComeUprightAndScaled) {
    const std::string path = test::PathOf(test::kMjpegMov);
    ASSERT_TRUE(front.LoadForFrames(FileSpec(path), FileSpec(), false));
    WinPIPixmap frame;
    ASSERT_TRUE(front.GetFrame(frame, 1.0, nullptr, std::nullopt));
    ASSERT_EQ(frame.GetWidth(), 320);
    ASSERT_EQ(frame.GetHeight(), 240);
    // The decoder's picture 30, against ffmpeg's, row by row from the top.
    const test::Bytes expected =
        test::FfmpegOutput(path, "-vf 'select=eq(n\\,30)' -frames:v 1 -f rawvideo -pix_fmt bgra");
    ASSERT_EQ(expected.size(), 320u * 240 * 4);
    int largest = 0;
    for (std::int32_t y = 0; y < 240; ++y) {
        for (std::int32_t x = 0; x < 320; ++x) {
            // ffmpeg writes the rows from the top without padding, 4 bytes a pixel in the order
            // blue, green, red, alpha. Pixel (1, 1) thus starts at byte (320 + 1) * 4 = 1,284.
            // RowOfLine turns a line counted from the top into the pixmap's own row, whichever way
            // up it is stored.
            const std::uint8_t* want = &expected[(static_cast<std::size_t>(y) * 320 + x) * 4];
            largest = std::max({largest, std::abs(frame.B(frame.RowOfLine(y), x) - want[0]),
                                std::abs(frame.G(frame.RowOfLine(y), x) - want[1]),
                                std::abs(frame.R(frame.RowOfLine(y), x) - want[2])});
        }
    }
    // One step per channel allows for rounding in the colour conversion; a picture upside down or
    // with swapped channels would differ far more.
    EXPECT_LE(largest, 1);

    WinPIPixmap small;
    // 180x120 is 3:2 while the movie is 4:3, so this also shows that the requested size is met
    // exactly and not fitted to the picture's shape.
    ASSERT_TRUE(front.GetFrame(small, 1.0, nullptr, PiSize{180, 120}));
    EXPECT_EQ(small.GetWidth(), 180);
    EXPECT_EQ(small.GetHeight(), 120);
    EXPECT_EQ(small.GetDepth(), frame.GetDepth());
}

int psd_readers = 0;

// Stands in for the usual parser factory: it counts the call, then returns the real parser, so
// decoding itself is unchanged.
ref_ptr<CPsdParser_Impl> CountedPsdReader(std::string path) {
    ++psd_readers;
    return MakePsdParser(std::move(path));
}

// A still asked for again, the same way, is not decoded again: until its file changes, or it is asked for at
// another size.
TEST_F(FrontTest, AStillAskedForAgainIsDecodedAgainOnlyWhenItsFileChanges) {
    test::TempDir folder;
    // Writes a one-layer PSD, 60 lines high, under the same name each time. Calling it again
    // changes the file behind an unchanged path.
    const auto write = [&](int width, const char* fill) {
        const std::string size = std::to_string(width) + ", 60";
        return test::WritePsd(folder, "t.psd",
                              R"({"width": )" + std::to_string(width) + R"(, "height": 60, "layers": [)" +
                                  R"({"name": "background", "rect": [0, 0, )" + size +
                                  R"(], "pixels": {"fill": )" + fill + "}}]}");
    };
    const std::string path = write(90, "[255, 0, 0]");
    // The factory is set for the whole process, so the end of the test puts the default back by
    // passing null.
    CPsdParser_Impl_Set_Factory(&CountedPsdReader);
    psd_readers = 0;
    struct Row {
        const char* name;
        std::optional<PiSize> size;
        int readers;  ///< Since the first opening.
        int width;
    };
    // The rows build on one another and must stay in this order, since the reader counts are
    // running totals: 1 for the first opening, still 1 for the repeat, 2 for the other size, 3
    // after the change.
    const Row rows[] = {
        {"first", std::nullopt, 1, 90},
        {"again", std::nullopt, 1, 90},
        {"another size", PiSize{45, 30}, 2, 45},
        {"changed", std::nullopt, 3, 120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file is rewritten just before it is opened again, wider and in green, so that an old
        // picture would show in both width and colour.
        if (std::string(row.name) == "changed") write(120, "[0, 255, 0]");
        front.OpenStill(FileSpec(path), false, row.size);
        front.SetVideoPosition(1, 0, true);
        EXPECT_EQ(psd_readers, row.readers);
        WinPIPixmap frame;
        ASSERT_TRUE(front.GetFrame(frame, 0.0, nullptr, row.size));
        EXPECT_EQ(frame.GetWidth(), row.width);
        // The red fill has no green and the green fill has 255, so this one channel tells the two
        // files apart.
        EXPECT_EQ(frame.G(frame.RowOfLine(10), 10), std::string(row.name) == "changed" ? 255 : 0);
    }
    CPsdParser_Impl_Set_Factory(nullptr);
}

TEST_F(FrontTest, SurfacesOfOddWidthStillKeepTheirRows) {
    test::TempDir folder;
    const std::string path =
        test::CopyOfMedia(folder, "odd.bmp", "-f lavfi -i testsrc2=size=90x60 -frames:v 1 -pix_fmt bgr24");
    front.OpenStill(FileSpec(path), false, std::nullopt);
    WinPIPixmap frame;
    ASSERT_TRUE(front.GetFrame(frame, 0.0, nullptr, std::nullopt));
    // At 3 bytes a pixel, the offsets x * 3 and x * 3 + 2 used below are the blue and red of a
    // pixel.
    ASSERT_EQ(frame.GetDepth(), 24);
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        DidedSurface::WinSurface surface;
        ASSERT_TRUE(front.GetFrameToSurface(surface, 0.0, nullptr, std::nullopt, flip));
        ASSERT_EQ(surface.GetWidth(), 90);
        // A row of 90 pixels takes 270 bytes, which is not a multiple of 4, so the step has to be
        // padded to at least 272. Code that took the width for the step would slant the picture.
        ASSERT_EQ(surface.GetRowStep() % 4, 0);
        ASSERT_GE(surface.GetRowStep(), 270);
        for (std::int32_t y = 0; y < 60; ++y) {
            const std::uint8_t* row = surface.GetRow(y);
            // With flip, surface row 0 must hold the picture's last line, 59, and row 59 its
            // first.
            const std::int32_t source = frame.RowOfLine(flip ? 59 - y : y);
            // Comparing one pixel in seven is enough to notice shifted rows or swapped colours.
            for (std::int32_t x = 0; x < 90; x += 7) {
                ASSERT_EQ(row[x * 3], frame.B(source, x)) << y << "," << x;
                ASSERT_EQ(row[x * 3 + 2], frame.R(source, x)) << y << "," << x;
            }
        }
    }
}

}  // namespace
