#include "platform/media/video_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/demuxer.h"
#include "support/foreign_media.h"
#include "support/media.h"
#include "support/media_layer.h"
#include "support/shell.h"

namespace {

using namespace platform::media;

// Where the bytes that the decoder is sent lie: in the demuxer's buffers, or in copies such as a filter that
// is not the demuxer delivers.
enum class SentBytes { Demuxed, Copied };

// The `index`-th picture in display order, as the decoder gives it.
Picture DecodePicture(const std::string& path, int index, SentBytes sent = SentBytes::Demuxed) {
    const auto demuxer = test::OpenDemuxer(path);
    const StreamFacts& stream = test::FirstStream(*demuxer, StreamKind::Video);
    VideoDecoder::Opened opened = VideoDecoder::Open(stream);
    EXPECT_EQ(opened.status, MediaStatus::Ok);
    if (!opened.decoder) return {};
    int shown = 0;
    Picture picture;
    const auto take = [&] {
        while (opened.decoder->Receive(picture) == MediaStatus::Ok) {
            if (shown++ == index) return true;
        }
        return false;
    };
    for (Packet packet; demuxer->ReadPacket(packet) == MediaStatus::Ok;) {
        if (packet.stream != stream.index) continue;
        if (sent == SentBytes::Copied) packet.data = PacketBytes(std::span<const std::uint8_t>(packet.data));
        EXPECT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
        if (take()) return picture;
    }
    EXPECT_EQ(opened.decoder->Drain(), MediaStatus::Ok);
    return take() ? picture : Picture();
}

std::vector<std::uint8_t> Converted(const Picture& picture, PixelLayout layout, int width, int height,
                                    RowOrder order) {
    std::vector<std::uint8_t> pixels(RowBytes(layout, width) * height, 0xAA);
    PictureConverter converter;
    EXPECT_EQ(converter.Convert(picture, layout, width, height, pixels, order), MediaStatus::Ok);
    return pixels;
}

// Rows of `width` pixels out of rows padded to whole words.
std::vector<std::uint8_t> Unpadded(const std::vector<std::uint8_t>& pixels, PixelLayout layout, int width,
                                   int height) {
    const std::size_t row = RowBytes(layout, width);
    const std::size_t used = std::size_t(width) * (layout == PixelLayout::Bgra ? 4 : 3);
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < height; ++y)
        rows.insert(rows.end(), pixels.begin() + y * row, pixels.begin() + y * row + used);
    return rows;
}

int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

struct FrameCase {
    test::ForeignMedium medium;
    int index;
};

class DecodedFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(DecodedFrames, EqualFfmpegsWithinALevel) {
    const std::string path = test::PathOf(GetParam().medium);
    const int index = GetParam().index;
    const Picture picture = DecodePicture(path, index);
    ASSERT_FALSE(picture.IsEmpty());
    const int width = picture.Width();
    const int height = picture.Height();
    const std::string select =
        "-vf " + test::Quoted("select=eq(n\\," + std::to_string(index) + ")") + " -frames:v 1 -f rawvideo ";

    const test::Bytes bgra = test::FfmpegOutput(path, select + "-pix_fmt bgra");
    EXPECT_LE(
        LargestDifference(Converted(picture, PixelLayout::Bgra, width, height, RowOrder::TopDown), bgra), 1);

    // Bottom row first, as a bitmap stores it.
    std::vector<std::uint8_t> flipped;
    const std::vector<std::uint8_t> upside =
        Converted(picture, PixelLayout::Bgra, width, height, RowOrder::BottomUp);
    for (int y = height - 1; y >= 0; --y) {
        flipped.insert(flipped.end(), upside.begin() + y * width * 4, upside.begin() + (y + 1) * width * 4);
    }
    EXPECT_LE(LargestDifference(flipped, bgra), 1);

    // Scaled to a width whose 24-bit rows need padding.
    constexpr int kSmallWidth = 90;
    constexpr int kSmallHeight = 60;
    const test::Bytes small = test::FfmpegOutput(path, select + "-s " + std::to_string(kSmallWidth) + "x" +
                                                           std::to_string(kSmallHeight) + " -pix_fmt bgr24");
    const std::vector<std::uint8_t> ours =
        Converted(picture, PixelLayout::Bgr24, kSmallWidth, kSmallHeight, RowOrder::TopDown);
    EXPECT_LE(LargestDifference(Unpadded(ours, PixelLayout::Bgr24, kSmallWidth, kSmallHeight), small), 1);
    EXPECT_EQ(ours[RowBytes(PixelLayout::Bgr24, kSmallWidth) - 1], 0);  // padding
}

INSTANTIATE_TEST_SUITE_P(Media, DecodedFrames,
                         testing::Values(FrameCase{test::kH264Mkv, 0}, FrameCase{test::kH264Mkv, 26},
                                         FrameCase{test::kMpeg4Mp4, 25}, FrameCase{test::kMjpegMov, 30},
                                         FrameCase{test::kDvAvi, 31}, FrameCase{test::kWmv2Wmv, 26},
                                         FrameCase{test::kDvdMpg, 14}),
                         [](const auto& info) {
                             std::string name =
                                 info.param.medium.name + "_" + std::to_string(info.param.index);
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(VideoDecoder, DecodesCopiedBytesAsTheDemuxersOwn) {
    for (const test::ForeignMedium* medium : {&test::kDvdMpg, &test::kH264Mkv, &test::kMpeg4Mp4}) {
        SCOPED_TRACE(medium->name);
        const std::string path = test::PathOf(*medium);
        const Picture demuxed = DecodePicture(path, 12);
        const Picture copied = DecodePicture(path, 12, SentBytes::Copied);
        ASSERT_FALSE(demuxed.IsEmpty());
        ASSERT_FALSE(copied.IsEmpty());
        const int width = demuxed.Width();
        const int height = demuxed.Height();
        EXPECT_EQ(Converted(copied, PixelLayout::Bgra, width, height, RowOrder::TopDown),
                  Converted(demuxed, PixelLayout::Bgra, width, height, RowOrder::TopDown));
    }
}

TEST(VideoDecoder, TimesItsPicturesFromTheContainersStart) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kH264Mkv));
    const StreamFacts& stream = test::FirstStream(*demuxer, StreamKind::Video);
    VideoDecoder::Opened opened = VideoDecoder::Open(stream);
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    std::vector<double> times;
    Picture picture;
    for (Packet packet; demuxer->ReadPacket(packet) == MediaStatus::Ok;) {
        if (packet.stream != stream.index) continue;
        ASSERT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
        while (opened.decoder->Receive(picture) == MediaStatus::Ok)
            times.push_back(picture.Time().value_or(-1));
    }
    ASSERT_EQ(opened.decoder->Drain(), MediaStatus::Ok);
    MediaStatus status;
    while ((status = opened.decoder->Receive(picture)) == MediaStatus::Ok)
        times.push_back(picture.Time().value_or(-1));
    EXPECT_EQ(status, MediaStatus::EndOfStream);
    ASSERT_EQ(times.size(), 100u);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], stream.start_time + i * 0.04, 1e-6);

    // After a seek and a flush, decoding starts again at the key frame.
    ASSERT_EQ(demuxer->SeekToTime(2.5, stream.index), MediaStatus::Ok);
    opened.decoder->Flush();
    Packet packet;
    do {
        ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
    } while (packet.stream != stream.index);
    ASSERT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
    while (opened.decoder->Receive(picture) != MediaStatus::Ok) {
        ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
        if (packet.stream == stream.index) {
            ASSERT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
        }
    }
    EXPECT_NEAR(picture.Time().value_or(-1), stream.start_time + 2.0, 1e-6);
    EXPECT_TRUE(picture.IsKey());
}

// The threads of this process.
std::size_t ThreadsRunning() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

TEST(VideoDecoder, StartsItsOwnThreadsAtItsFirstPacket) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kH264Mkv));
    const StreamFacts& stream = test::FirstStream(*demuxer, StreamKind::Video);
    const std::size_t before = ThreadsRunning();
    VideoDecoder::Opened opened = VideoDecoder::Open(stream, 3);
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    EXPECT_LE(ThreadsRunning(), before);

    Packet packet;
    do {
        ASSERT_EQ(demuxer->ReadPacket(packet), MediaStatus::Ok);
    } while (packet.stream != stream.index);
    ASSERT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
    EXPECT_GT(ThreadsRunning(), before);
}

TEST(VideoDecoder, RefusesWhatIsNoVideo) {
    const auto demuxer = test::OpenDemuxer(test::PathOf(test::kU8Wav));
    EXPECT_EQ(VideoDecoder::Open(demuxer->Streams()[0]).status, MediaStatus::NoDecoder);
    EXPECT_EQ(VideoDecoder::Open(StreamFacts{}).status, MediaStatus::NoDecoder);
}

TEST(PictureConverter, RefusesABufferTooSmallAndAnEmptyPicture) {
    const Picture picture = DecodePicture(test::PathOf(test::kMjpegMov), 0);
    std::vector<std::uint8_t> pixels(RowBytes(PixelLayout::Bgr24, 320) * 239);
    PictureConverter converter;
    EXPECT_EQ(converter.Convert(picture, PixelLayout::Bgr24, 320, 240, pixels), MediaStatus::InvalidData);
    EXPECT_EQ(converter.Convert(Picture(), PixelLayout::Bgr24, 320, 239, pixels), MediaStatus::InvalidData);
    EXPECT_EQ(converter.Convert(picture, PixelLayout::Bgr24, 320, 239, pixels), MediaStatus::Ok);
}

// The scaler writes whole blocks of pixels: rows of other widths must neither spill into the next row nor
// past the end of the buffer, whichever way up they go.
TEST(PictureConverter, KeepsEachRowWithinItsOwnBytes) {
    const Picture picture = DecodePicture(test::PathOf(test::kMjpegMov), 0);
    constexpr std::size_t kGuard = 256;
    constexpr int kHeight = 9;
    for (const PixelLayout layout : {PixelLayout::Bgra, PixelLayout::Bgr24}) {
        for (int width = 1; width <= 70; ++width) {
            const std::size_t bytes = RowBytes(layout, width) * kHeight;
            std::vector<std::uint8_t> up(bytes + kGuard, 0xAA);
            std::vector<std::uint8_t> down(bytes + kGuard, 0xAA);
            PictureConverter converter;
            ASSERT_EQ(
                converter.Convert(picture, layout, width, kHeight, {up.data(), bytes}, RowOrder::BottomUp),
                MediaStatus::Ok);
            ASSERT_EQ(
                converter.Convert(picture, layout, width, kHeight, {down.data(), bytes}, RowOrder::TopDown),
                MediaStatus::Ok);
            ASSERT_TRUE(
                std::all_of(up.begin() + std::ptrdiff_t(bytes), up.end(), [](auto b) { return b == 0xAA; }))
                << width << " pixels";
            ASSERT_TRUE(std::all_of(down.begin() + std::ptrdiff_t(bytes), down.end(),
                                    [](auto b) { return b == 0xAA; }))
                << width << " pixels";
            const std::size_t row = RowBytes(layout, width);
            for (int y = 0; y < kHeight; ++y)
                ASSERT_TRUE(std::equal(up.begin() + std::ptrdiff_t(row * (kHeight - 1 - y)),
                                       up.begin() + std::ptrdiff_t(row * (kHeight - y)),
                                       down.begin() + std::ptrdiff_t(row * y)))
                    << width << " pixels, row " << y;
        }
    }
}

// Converted in bands, side by side, a picture comes out as it does converted whole, scaled or not.
TEST(PictureConverter, ConvertsInBandsTheSamePixelsAsWhole) {
    for (const test::ForeignMedium* medium : {&test::kDvdMpg, &test::kMjpegMov}) {
        const Picture picture = DecodePicture(test::PathOf(*medium), 0);
        ASSERT_FALSE(picture.IsEmpty());
        for (const PixelLayout layout : {PixelLayout::Bgra, PixelLayout::Bgr24}) {
            for (const auto& [width, height] :
                 {std::pair{picture.Width(), picture.Height()}, {720, 576}, {99, 75}}) {
                for (const RowOrder order : {RowOrder::BottomUp, RowOrder::TopDown}) {
                    std::vector<std::uint8_t> banded(RowBytes(layout, width) * height, 0xAA);
                    PictureConverter converter;
                    converter.ConvertInBands();
                    ASSERT_EQ(converter.Convert(picture, layout, width, height, banded, order),
                              MediaStatus::Ok);
                    EXPECT_EQ(banded, Converted(picture, layout, width, height, order))
                        << medium->name << " to " << width << " x " << height;
                }
            }
        }
    }
}

// A picture decoded as planar 4:2:0 of BT.601, converted to its own size, keeps the decoder's samples as
// they are, however it is converted; the planes of pictures whose rows the decoder pads are unpadded.
TEST(PictureConverter, GivesAPlanarPictureOfItsOwnSizeAsDecoded) {
    for (const test::ForeignMedium* medium : {&test::kDvdMpg, &test::kH264Mkv, &test::kMpeg4Mp4}) {
        const Picture picture = DecodePicture(test::PathOf(*medium), 0);
        ASSERT_FALSE(picture.IsEmpty());
        const std::vector<std::uint8_t> decoded =
            test::FfmpegOutput(test::PathOf(*medium), "-frames:v 1 -f rawvideo -pix_fmt yuv420p");
        enum class Way { Whole, InBands, ForEncoding };
        for (const Way way : {Way::Whole, Way::InBands, Way::ForEncoding}) {
            PictureConverter converter;
            if (way == Way::InBands) converter.ConvertInBands();
            if (way == Way::ForEncoding) converter.ConvertForEncoding();
            std::vector<std::uint8_t> pixels(
                PictureBytes(PixelLayout::Yuv420, picture.Width(), picture.Height()) + 16, 0xAA);
            ASSERT_EQ(
                converter.Convert(picture, PixelLayout::Yuv420, picture.Width(), picture.Height(), pixels),
                MediaStatus::Ok);
            EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), pixels.begin()))
                << medium->name << ", way " << static_cast<int>(way);
            EXPECT_EQ(pixels.size() - decoded.size(), 16u);
            EXPECT_TRUE(std::all_of(pixels.end() - 16, pixels.end(), [](auto b) { return b == 0xAA; }))
                << medium->name << ": written past the picture";
        }
    }
}

// Colours of another matrix are turned into BT.601's sample by sample, so a picture turned mirrors the
// mirror image turned: in every column, whether it is turned with its neighbours at once or after them.
TEST(PictureConverter, TurnsOtherMatricesColumnByColumn) {
    // 1000 wide: 500 colour columns, of which whole blocks leave some over. Lossless, so that the decoded
    // pictures mirror each other exactly.
    const std::string source =
        "-f lavfi -i testsrc2=s=1000x32:d=0.04,noise=alls=40:allf=t "
        "-vf scale=out_color_matrix=bt709:out_range=tv";
    const std::string coding = " -colorspace bt709 -c:v libx264 -qp 0 -pix_fmt yuv420p";
    const std::string plain = test::CachedMedia("matrix_709.mkv", source + coding);
    const std::string mirrored = test::CachedMedia("matrix_709_mirrored.mkv", source + ",hflip" + coding);
    const auto converted = [](const std::string& path) {
        const Picture picture = DecodePicture(path, 0);
        std::vector<std::uint8_t> pixels(
            PictureBytes(PixelLayout::Yuv420, picture.Width(), picture.Height()));
        PictureConverter converter;
        converter.ConvertForEncoding();
        EXPECT_EQ(converter.Convert(picture, PixelLayout::Yuv420, picture.Width(), picture.Height(), pixels),
                  MediaStatus::Ok);
        return pixels;
    };
    const std::vector<std::uint8_t> turned = converted(plain);
    const std::vector<std::uint8_t> mirror_turned = converted(mirrored);
    ASSERT_EQ(turned.size(), mirror_turned.size());
    // The source's own colours are not BT.601's: turning them changes them.
    EXPECT_NE(turned, test::FfmpegOutput(plain, "-frames:v 1 -f rawvideo"));
    std::size_t plane = 0;
    for (const auto& [width, height] : {std::pair{1000, 32}, {500, 16}, {500, 16}}) {
        for (int row = 0; row < height; ++row) {
            const auto from = std::ptrdiff_t(plane) + std::ptrdiff_t{row} * width;
            const auto ours = turned.begin() + from;
            const auto theirs = mirror_turned.begin() + from;
            ASSERT_TRUE(std::equal(ours, ours + width, std::make_reverse_iterator(theirs + width)))
                << width << " wide, row " << row;
        }
        plane += std::size_t(width) * std::size_t(height);
    }
}

// An MPEG-2 sequence display extension may give any byte for a colour code; one that its standard reserves
// (past every code ffmpeg knows, or in a gap between them) is read as unspecified, and the picture converts
// as that of a stream that says so.
TEST(PictureConverter, ReadsAReservedColourCodeAsUnspecified) {
    const std::string path = test::CachedMedia(
        "colour_470.m2v",
        "-f lavfi -i testsrc=s=176x144:r=25:d=0.08 -c:v mpeg2video -color_primaries bt470bg "
        "-color_trc gamma28 -colorspace bt470bg -f mpeg2video");
    // The extension's identifier and its colour_description flag, then primaries, transfer and matrix.
    constexpr std::uint8_t kExtension = 0xB5, kDisplay = 2, kUnspecified = 2;
    const auto with_code = [&](const test::TempDir& folder, int field, std::uint8_t code) {
        test::Bytes video = test::ReadFile(path);
        int changed = 0;
        for (std::size_t at = 0; at + 8 <= video.size(); ++at) {
            if (video[at] != 0 || video[at + 1] != 0 || video[at + 2] != 1 || video[at + 3] != kExtension ||
                video[at + 4] >> 4 != kDisplay || (video[at + 4] & 1) == 0)
                continue;
            video[at + 5 + std::size_t(field)] = code;
            ++changed;
        }
        EXPECT_GT(changed, 0);
        const std::string changed_path = folder / ("code" + std::to_string(code) + ".m2v");
        test::WriteFile(changed_path, video);
        return Converted(DecodePicture(changed_path, 1), PixelLayout::Bgra, 176, 144, RowOrder::TopDown);
    };
    const char* const kFields[] = {"primaries", "transfer", "matrix"};
    for (int field = 0; field < 3; ++field) {
        const test::TempDir folder;
        const std::vector<std::uint8_t> unspecified = with_code(folder, field, kUnspecified);
        for (const std::uint8_t code : {205, 255, 19}) {
            SCOPED_TRACE(std::string(kFields[field]) + " " + std::to_string(code));
            EXPECT_EQ(with_code(folder, field, code), unspecified);
        }
    }
    // The changed byte is the one read: a matrix that the library names, BT.709's, changes the colours.
    const test::TempDir folder;
    EXPECT_NE(with_code(folder, 2, 1), with_code(folder, 2, kUnspecified));
}

}  // namespace

// Times of the pictures that the decoder gives from where the demuxer stands.
std::vector<double> PictureTimes(Demuxer& demuxer, const StreamFacts& stream) {
    VideoDecoder::Opened opened = VideoDecoder::Open(stream);
    EXPECT_EQ(opened.status, MediaStatus::Ok);
    std::vector<double> times;
    if (!opened.decoder) return times;
    Picture picture;
    const auto take = [&] {
        while (opened.decoder->Receive(picture) == MediaStatus::Ok)
            times.push_back(picture.Time().value_or(-1));
    };
    for (Packet packet; demuxer.ReadPacket(packet) == MediaStatus::Ok;) {
        if (packet.stream != stream.index) continue;
        EXPECT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
        take();
    }
    EXPECT_EQ(opened.decoder->Drain(), MediaStatus::Ok);
    take();
    return times;
}

// A bare stream tells decoding times only, from 0 at its first picture, which is shown a picture later
// when pictures are coded out of order. Its first picture is shown at 0, as in any container.
TEST(VideoDecoder, ShowsTheFirstPictureOfABareStreamAtZero) {
    for (const int b_pictures : {2, 0}) {
        SCOPED_TRACE(b_pictures);
        const std::string name = "bare" + std::to_string(b_pictures) + ".m2v";
        const std::string path = test::CachedMedia(
            name, "-f lavfi -i testsrc=size=176x120:rate=30000/1001 -frames:v 45 -c:v mpeg2video -g 15 -bf " +
                      std::to_string(b_pictures) + " -f mpeg2video");
        const auto demuxer = test::OpenDemuxer(path);
        const StreamFacts& stream = test::FirstStream(*demuxer, StreamKind::Video);
        constexpr double kFrame = 1001.0 / 30000.0;
        EXPECT_NEAR(demuxer->Container().duration, 45 * kFrame, 1e-6);

        // As opened, and again from the start.
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<double> times = PictureTimes(*demuxer, stream);
            ASSERT_EQ(times.size(), 45u);
            // The last, given up by draining, has no packet to tell its time.
            for (std::size_t i = 0; i + 1 < times.size(); ++i) EXPECT_NEAR(times[i], i * kFrame, 1e-6) << i;
            ASSERT_EQ(demuxer->SeekToTime(0.0, stream.index), MediaStatus::Ok);
        }
    }
}

namespace {

// A bare MPEG-1 stream tells decoding times only, which the decoder holds a picture behind: its pictures are
// still dated as they are shown, from 0, after a seek too, with or without B pictures.
TEST(VideoDecoder, DatesThePicturesOfABareMPEG1StreamAsTheyAreShown) {
    for (const std::string b_pictures : {"0", "2"}) {
        SCOPED_TRACE("B pictures " + b_pictures);
        const std::string path =
            test::CachedMedia("bare_b" + b_pictures + ".m1v",
                              "-f lavfi -i testsrc=size=352x288:rate=25:d=1 -c:v mpeg1video -bf " +
                                  b_pictures + " -g 12 -f mpeg1video");
        const auto demuxer = test::OpenDemuxer(path);
        const StreamFacts& stream = test::FirstStream(*demuxer, StreamKind::Video);
        for (const bool seeked : {false, true}) {
            if (seeked) {
                ASSERT_EQ(demuxer->SeekToTime(0.0, stream.index), MediaStatus::Ok);
            }
            VideoDecoder::Opened opened = VideoDecoder::Open(stream);
            ASSERT_EQ(opened.status, MediaStatus::Ok);
            std::vector<double> times;
            Picture picture;
            const auto take = [&] {
                while (opened.decoder->Receive(picture) == MediaStatus::Ok)
                    times.push_back(picture.Time().value_or(-1));
            };
            for (Packet packet; demuxer->ReadPacket(packet) == MediaStatus::Ok;) {
                ASSERT_EQ(opened.decoder->Send(packet), MediaStatus::Ok);
                take();
            }
            EXPECT_EQ(opened.decoder->Drain(), MediaStatus::Ok);
            take();
            ASSERT_EQ(times.size(), 25u);
            // The last picture, which the end of the stream brings out, has no packet after it to be dated
            // by.
            for (std::size_t n = 0; n + 1 < times.size(); ++n) EXPECT_NEAR(times[n], n * 0.04, 1e-6) << n;
        }
    }
}

}  // namespace
