/*
 * Encodes still pictures to a file in a temporary folder, reads the file back and checks it bit by
 * bit, through ffmpeg and ffprobe, and through the project's own decoder. Small helpers find start
 * codes and read header fields at bit offsets, so the header tests need no parser. The fixture's
 * encoder keeps its mode and quality from one call to the next, and the tests use this to show
 * that refused settings leave the output unchanged. The last test provokes failures before, during
 * and at the creation of the file, and checks the error texts or that no file is left behind.
 */
#include <algorithm>
#include <filesystem>

#include <gmock/gmock.h>

#include "codecs/video_encoder/frame_encoder.h"
#include "codecs/video_encoder/repeated_picture.h"
#include "codecs/video_test_support.h"
#include "core/util/byte_order.h"
#include "pixmap/win_pixmap.h"
#include "support/errors.h"
#include "support/file_size_limit.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

using enum M2VFrameEncoder::Mode;
using enum M2VFrameEncoder::Format;
using enum M2VFrameEncoder::Aspect;
using testing::HasSubstr;

/// Grey above, white below.
WinPIPixmap GreyOverWhite(int width, int height, int depth = 32) {
    // Filling whole rows with one byte value gives each channel the same value, so the picture is
    // grey or white at 24 as well as at 32 bits.
    WinPIPixmap picture(width, height, depth);
    for (int row = 0; row < height; ++row)
        std::fill_n(picture.GetScanLine(row), picture.GetRowBytes(), row < height / 2 ? 128 : 255);
    return picture;
}

/// Where each start code with a last byte from `first` to `last` ends.
std::vector<std::size_t> AfterStartCodes(const test::Bytes& stream, std::uint32_t first, std::uint32_t last) {
    std::vector<std::size_t> found;
    // The sum is on the left because `size() - 4` would wrap around for a stream shorter than four
    // bytes. For a start code at the very end the offset found equals the size of the stream, so
    // callers must not read there.
    for (std::size_t i = 0; i + 4 <= stream.size(); ++i) {
        const auto code = LoadBigEndian<std::uint32_t>(&stream[i]);
        if (code >= 0x100 + first && code <= 0x100 + last) found.push_back(i + 4);
    }
    return found;
}

/// The `count` bits that begin `offset` bits into `stream`.
std::uint32_t BitsAt(const test::Bytes& stream, std::size_t offset, int count) {
    std::uint32_t value = 0;
    for (std::size_t bit = offset; bit < offset + count; ++bit)
        value = value << 1 | (stream.at(bit / 8) >> (7 - bit % 8) & 1);
    return value;
}

class VideoEncoder : public testing::Test {
protected:
    VideoEncoder() { encoder_.SetOutputFile(path_); }

    test::Bytes Encoded(const PIPixmap& picture) {
        // A failure is recorded but doesn't stop the function, since it has to return a value.
        EXPECT_EQ(encoder_.EncodeToFile(picture), 0) << encoder_.GetErrorText();
        return test::ReadFile(path_);
    }

    test::CapturedDiagnostics quiet_;
    // Must stay before `path_`, whose initialiser uses it, as members are initialised in the order
    // of their declaration. The constructor's body runs after both.
    test::TempDir folder_;
    std::string path_ = folder_ / "still.m2v";
    M2VFrameEncoder encoder_;
};

TEST_F(VideoEncoder, WritesTheHeadersOfADefaultStill) {
    const test::Bytes stream = Encoded(GreyOverWhite(720, 480));
    // The start code and the fields for size, aspect, rates and buffer, which the next test takes
    // apart one by one.
    EXPECT_EQ(test::Bytes(stream.begin(), stream.begin() + 12), test::FromHex("000001B3 2D01E024 15F92382"));
    // After the picture start code come 10 bits of temporal reference, 3 of picture type and 16 of
    // vbv_delay. Of the 32 bits loaded, 3 are left over at the end and are shifted out.
    EXPECT_EQ(LoadBigEndian<std::uint32_t>(&stream[AfterStartCodes(stream, 0, 0).at(0)]) >> 3 & 0xFFFF,
              16'047U);
    // One slice for each row of macroblocks: 480 / 16 = 30.
    EXPECT_EQ(AfterStartCodes(stream, 0x01, 0xAF).size(), 30U);
    // There is a single sequence end code, and nothing follows it.
    EXPECT_EQ(AfterStartCodes(stream, 0xB7, 0xB7), std::vector{stream.size()});
    EXPECT_EQ(Encoded(GreyOverWhite(720, 480, 24)), stream);
}

TEST_F(VideoEncoder, WritesTheModeIntoTheHeaders) {
    // The MPEG-1 cases leave out the last two members, which are then zero and aren't looked at,
    // because the loop goes on to the next case before it reads them.
    const struct {
        M2VFrameEncoder::Mode mode;
        M2VFrameEncoder::Format format;
        int width, height;
        M2VFrameEncoder::Aspect aspect;
        std::uint32_t bit_rate;
        bool progressive;
        std::uint32_t aspect_code, frame_rate_code, bit_rate_value, vbv_buffer_size, vbv_delay;
        std::uint32_t video_format, display_width;
    } cases[] = {
        {Lines525, Mpeg1, 352, 240, Standard, 0, false, 12, 4, 12'500, 1023, 65'535},
        {Lines625, Mpeg1, 352, 288, Standard, 0, false, 8, 3, 12'500, 1023, 65'535},
        {Lines625, Mpeg2, 720, 576, Wide, 8'000'000, true, 3, 3, 20'000, 112, 18'053, 1, 540},
        {Lines525, Mpeg2, 704, 480, Standard, 6'000'001, false, 2, 4, 15'001, 112, 24'071, 2, 704},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(encoder_.SetMode(c.mode, c.format, c.width, c.height, c.aspect, c.bit_rate, c.progressive),
                  0);
        const test::Bytes stream = Encoded(GreyOverWhite(c.width, c.height));
        // Counted in bits from the end of the start code, as BitsAt expects.
        const std::size_t header = 8 * AfterStartCodes(stream, 0xB3, 0xB3).at(0);
        EXPECT_EQ(BitsAt(stream, header, 12), static_cast<std::uint32_t>(c.width)) << c.width;
        EXPECT_EQ(BitsAt(stream, header + 12, 12), static_cast<std::uint32_t>(c.height)) << c.width;
        EXPECT_EQ(BitsAt(stream, header + 24, 4), c.aspect_code) << c.width;
        EXPECT_EQ(BitsAt(stream, header + 28, 4), c.frame_rate_code) << c.width;
        // The unit is 400 bits per second, rounded up: 8,000,000 gives 20,000, and 6,000,001 gives
        // 15,001. Where a case asks for a rate of 0, the encoder's own choice of 12,500 units, or
        // 5,000,000 bits per second, is expected.
        EXPECT_EQ(BitsAt(stream, header + 32, 18), c.bit_rate_value) << c.width;
        // The bit rate ends at bit 50, where a marker bit stands, so this field begins at 51.
        EXPECT_EQ(BitsAt(stream, header + 51, 10), c.vbv_buffer_size) << c.width;
        EXPECT_EQ(BitsAt(stream, 8 * AfterStartCodes(stream, 0, 0).at(0) + 13, 16), c.vbv_delay) << c.width;

        const auto extensions = AfterStartCodes(stream, 0xB5, 0xB5);
        if (c.format == Mpeg1) {
            EXPECT_TRUE(extensions.empty());
            continue;
        }
        // The sequence extension, the sequence display extension and the picture coding extension.
        ASSERT_EQ(extensions.size(), 3U);
        // Skips the 4 bits of the extension's identifier and 8 of profile and level.
        EXPECT_EQ(BitsAt(stream, 8 * extensions[0] + 12, 1), c.progressive) << c.width;
        EXPECT_EQ(BitsAt(stream, 8 * extensions[1] + 4, 3), c.video_format) << c.width;
        // The offset counts 4 bits of identifier, 3 of video format, a flag and 24 bits of colour
        // description, so it holds only while that description is written. The wide case expects
        // 540, three quarters of 720, which is the part of a 16:9 picture that a 4:3 screen shows
        // at full height.
        EXPECT_EQ(BitsAt(stream, 8 * extensions[1] + 32, 14), c.display_width) << c.width;
        EXPECT_EQ(BitsAt(stream, 8 * extensions[1] + 47, 14), static_cast<std::uint32_t>(c.height))
            << c.width;
        EXPECT_EQ(BitsAt(stream, 8 * extensions[2] + 24, 1), !c.progressive) << c.width;  // top_field_first
    }
}

TEST_F(VideoEncoder, MakesStillsThatFfmpegReads) {
    const struct {
        M2VFrameEncoder::Mode mode;
        M2VFrameEncoder::Format format;
        int width, height;
        M2VFrameEncoder::Aspect aspect;
        std::vector<const char*> facts;
    } cases[] = {
        {Lines525,
         Mpeg2,
         720,
         480,
         Standard,
         {"profile=Main", "r_frame_rate=30000/1001", "display_aspect_ratio=4:3"}},
        {Lines625, Mpeg2, 720, 576, Wide, {"profile=Main", "r_frame_rate=25/1", "display_aspect_ratio=16:9"}},
        {Lines525, Mpeg1, 352, 240, Standard, {"codec_name=mpeg1video"}},
        {Lines525, Mpeg2, 352, 240, Standard, {"codec_name=mpeg2video"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(encoder_.SetMode(c.mode, c.format, c.width, c.height, c.aspect), 0);
        const test::Bytes planes = test::DecodeWithFfmpeg(Encoded(GreyOverWhite(c.width, c.height)));
        const std::size_t area = c.width * c.height;
        test::Bytes expected(area / 2, 126);
        expected.resize(area, 234);
        expected.resize(area * 3 / 2, 128);
        EXPECT_EQ(test::LargestDifference(planes, expected), 0) << c.width;

        const std::string report =
            test::OutputOf("ffprobe -v error -show_streams -show_frames " + test::Quoted(path_));
        EXPECT_THAT(report, HasSubstr("pict_type=I"));
        for (const char* fact : c.facts) EXPECT_THAT(report, HasSubstr(fact));
    }
}

TEST_F(VideoEncoder, KeepsDetailAndColourAsFarAsTheQualityAllows) {
    const std::string source =
        test::CachedMedia("testsrc_352x288.bmp", "-f lavfi -i testsrc2=s=352x288 -frames:v 1");
    // The negative height says that the top row comes first, which is how ffmpeg delivers the
    // pixels.
    const WinPIPixmap picture(352, -288, 32, test::FfmpegOutput(source, "-f rawvideo -pix_fmt bgra"));
    const test::Bytes expected = test::FfmpegOutput(source, "-f rawvideo -pix_fmt yuv420p");

    // The chroma of the expected planes is sited as in MPEG-1, which costs MPEG-2 a little at the edges.
    for (const auto& [format, quality, mean_error] :
         {std::tuple(Mpeg2, 1, 1.5), {Mpeg1, 1, 1.0}, {Mpeg2, 8, 2.0}}) {
        ASSERT_EQ(encoder_.SetQuality(static_cast<std::int8_t>(quality)), 0);
        // Comes after SetQuality on purpose of the check below: the quality read from the slices
        // must have outlasted the change of mode.
        ASSERT_EQ(encoder_.SetMode(Lines625, format, 352, 288, Standard), 0);
        const test::Bytes stream = Encoded(picture);
        const test::Bytes planes = test::DecodeWithFfmpeg(stream);
        ASSERT_EQ(planes.size(), expected.size());
        double error = 0;
        // Sums over luma and chroma alike, so the limit is the mean absolute error per sample of
        // the whole picture.
        for (std::size_t i = 0; i < planes.size(); ++i) error += std::abs(planes[i] - expected[i]);
        EXPECT_LT(error / planes.size(), mean_error);
        EXPECT_LE(test::LargestDifference(test::DecodeWithEngine(stream), planes), 1);

        const auto slices = AfterStartCodes(stream, 0x01, 0xAF);
        // A slice begins with its quantiser code in five bits. The first slice has 1 at each
        // quality tried here, and the chosen quality shows from the second on.
        EXPECT_EQ(stream[slices[0]] >> 3, 1);
        EXPECT_EQ(stream[slices[1]] >> 3, quality);
    }
}

// Decoded, the copy is the still again, sample for sample, in ffmpeg and in our decoder, wide and narrow,
// interlaced or not.
TEST_F(VideoEncoder, ARepeatedPictureShowsTheStillBeforeItAgain) {
    const struct {
        M2VFrameEncoder::Mode mode;
        M2VFrameEncoder::Format format;
        int width, height;
        bool progressive;
    } cases[] = {
        {Lines525, Mpeg2, 720, 480, false},
        {Lines625, Mpeg2, 720, 576, true},
        {Lines525, Mpeg1, 352, 240, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::string source =
            test::CachedMedia("testsrc_" + size + ".bmp", "-f lavfi -i testsrc2=s=" + size + " -frames:v 1");
        const WinPIPixmap picture(c.width, -c.height, 32,
                                  test::FfmpegOutput(source, "-f rawvideo -pix_fmt bgra"));
        ASSERT_EQ(encoder_.SetMode(c.mode, c.format, c.width, c.height, Standard, 0, c.progressive), 0);
        test::Bytes stream = Encoded(picture);
        // The last four bytes are the sequence end code. It is taken off and put back behind the
        // copy, since a picture after it would no longer belong to the sequence.
        const test::Bytes end(stream.end() - 4, stream.end());
        stream.resize(stream.size() - end.size());
        // The copy is made without `encoder_`, so these values have to repeat what SetMode was
        // given, or the picture wouldn't fit the headers before it.
        const MpegVideo::EncoderParameters parameters{
            .syntax = c.format, .width = c.width, .height = c.height, .progressive_sequence = c.progressive};
        // Temporal reference 1 puts the copy after the still in display order, and a vbv_delay of
        // 0xFFFF declares no particular delay.
        const test::Bytes copy = MpegVideo::EncodeRepeatedPicture(
            parameters, {.temporal_reference = 1, .vbv_delay = 0xFFFF, .top_field_first = !c.progressive});
        // A few bytes a row of macroblocks.
        EXPECT_LT(copy.size(), 12u * c.height / 16);
        stream.insert(stream.end(), copy.begin(), copy.end());
        stream.insert(stream.end(), end.begin(), end.end());

        const auto same_twice = [](const test::Bytes& planes) {
            const auto half = planes.begin() + std::ssize(planes) / 2;
            return std::equal(planes.begin(), half, half, planes.end());
        };
        const test::Bytes planes = test::DecodeWithFfmpeg(stream);
        // Two pictures of one and a half times the area each. This has to come first, because two
        // empty halves would also count as equal.
        ASSERT_EQ(planes.size(), c.width * c.height * 3u);
        EXPECT_TRUE(same_twice(planes));
        const test::Bytes ours = test::DecodeWithEngine(stream);
        EXPECT_TRUE(same_twice(ours));
        EXPECT_LE(test::LargestDifference(ours, planes), 1);
        // Replaces the still that the encoder wrote, so that ffprobe sees the stream with the copy
        // in it.
        test::WriteFile(path_, stream);
        EXPECT_THAT(test::OutputOf("ffprobe -v error -show_frames " + test::Quoted(path_)),
                    HasSubstr("pict_type=P"));
    }
}

TEST_F(VideoEncoder, RefusedSettingsChangeNothing) {
    const WinPIPixmap picture = GreyOverWhite(720, 480);
    const test::Bytes before = Encoded(picture);
    // 0 and 32 lie just outside the accepted range.
    EXPECT_EQ(encoder_.SetQuality(0), -1);
    EXPECT_EQ(encoder_.SetQuality(32), -1);
    EXPECT_EQ(encoder_.GetErrorText(), "Illegal quality setting.");
    // 720 x 480 is too large for MPEG-1, the wide aspect isn't available at 352 x 240, and 480
    // lines don't go with Lines625. The last call passes an aspect value of 2.
    EXPECT_EQ(encoder_.SetMode(Lines525, Mpeg1, 720, 480, Standard), -1);
    EXPECT_EQ(encoder_.SetMode(Lines525, Mpeg2, 352, 240, Wide), -1);
    EXPECT_EQ(encoder_.SetMode(Lines625, Mpeg2, 720, 480, Standard), -1);
    EXPECT_EQ(encoder_.SetMode(Lines625, Mpeg2, 704, 576, M2VFrameEncoder::Aspect{2}), -1);
    EXPECT_EQ(encoder_.GetErrorText(), "Illegal mode and size for DVD.");
    // Encoding the same picture again shows that neither quality nor mode has changed, not even in
    // part.
    EXPECT_EQ(Encoded(picture), before);
}

TEST_F(VideoEncoder, ReportsWhatKeepsTheFileFromBeingWritten) {
    // One line short of the encoder's default size, so it is refused before a file is created.
    EXPECT_EQ(encoder_.EncodeToFile(GreyOverWhite(720, 479)), -1);
    EXPECT_FALSE(std::filesystem::exists(path_));

    {
        // The limit applies only within this block. Writing starts and then fails, and the
        // incomplete file must be gone afterwards.
        const test::FileSizeLimit full_disk(1000);
        EXPECT_EQ(encoder_.EncodeToFile(GreyOverWhite(720, 480)), -1);
        EXPECT_FALSE(std::filesystem::exists(path_));
    }

    // Opening /dev/full succeeds on Linux and writing to it fails for lack of space, which leads
    // to the message about writing. Creating the link requires that `path_` doesn't exist, as
    // checked just before.
    std::filesystem::create_symlink("/dev/full", path_);
    EXPECT_EQ(encoder_.EncodeToFile(GreyOverWhite(720, 480)), -1);
    EXPECT_EQ(encoder_.GetErrorText(),
              "Couldn't write file for MPEG video.: " + path_ + ": No space left on device");

    // The folder doesn't exist, so here it is the creation that fails, with a message of its own.
    const std::string missing = folder_ / "missing/still.m2v";
    encoder_.SetOutputFile(missing);
    EXPECT_EQ(encoder_.EncodeToFile(GreyOverWhite(720, 480)), -1);
    EXPECT_EQ(encoder_.GetErrorText(),
              "Couldn't create file for MPEG video.: " + missing + ": No such file or directory");
}

}  // namespace
