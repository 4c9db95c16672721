/*
 * Feeds still pictures to a CWinImageDecoder and compares the rows it hands back with what ffmpeg
 * or ImageMagick makes of the same picture, exactly or within a stated tolerance. The path is
 * mostly the same: media is generated, GetMediaInfo reports the header, Open decodes, and
 * GetFrame, GetCurrentImage or GetFrameToSurface hands out the pixels. PackedRows brings pictures
 * into the layout of raw video so that they can be compared byte by byte. Further tests cover
 * refusals of input, playing on a manual clock, layers, surfaces, and subpictures painted over a
 * picture by the Overlay fixture.
 */
#include "decoders/still/win_image_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/errors/decoding_messages.h"
#include "core/util/byte_order.h"
#include "pixmap/packed_dib.h"
#include "pixmap/win_pixmap.h"
#include "platform/clock.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/memory_limit.h"
#include "support/psd_files.h"
#include "support/shell.h"
#include "surfaces/av_window.h"
#include "surfaces/surface.h"

namespace {

using test::Bytes;

// Every entry of Stills() begins with these arguments, so the 640 x 480 that the tests expect
// comes from here.
constexpr const char* kFrame = "-f lavfi -i testsrc2=size=640x480 -frames:v 1";

// The depth in the file and the depth after decoding are held apart because palettes are expanded:
// pal8.bmp is 8 bits a pixel in its header and 24 once open.
struct StillCase {
    const char* name;
    std::string arguments;
    MediaKindCode kind;
    std::uint32_t file_depth;
    int decoded_depth;
};

std::vector<StillCase> Stills() {
    const std::string frame = kFrame;
    // The left hundred columns are transparent black.
    const std::string transparent =
        frame +
        " -vf \"format=rgba,geq=r='if(lt(X,100),0,r(X,Y))':g='if(lt(X,100),0,g(X,Y))':"
        "b='if(lt(X,100),0,b(X,Y))':a='if(lt(X,100),0,255)'\"";
    // Other tests pick entries by position: 0 is the PNG with transparency, 2 the 24-bit BMP and 6
    // the 32-bit TGA. A new row belongs at the end, or those indices have to move with it.
    return {
        {"rgba.png", transparent + " -pix_fmt rgba", MediaKindCode::PNG, 32, 32},
        {"pal8.bmp", frame + " -pix_fmt pal8", MediaKindCode::BMP, 8, 24},
        {"rgb24.bmp", frame + " -pix_fmt bgr24", MediaKindCode::BMP, 24, 24},
        {"rgb.jpg", frame, MediaKindCode::JPEG, 24, 24},
        {"rgb.tif", frame + " -pix_fmt rgb24", MediaKindCode::TIFF, 24, 24},
        {"pal.gif", frame + " -pix_fmt pal8", MediaKindCode::GIF, 8, 24},
        {"bgra.tga", frame + " -pix_fmt bgra", MediaKindCode::TGA, 32, 32},
        {"rgb24.tga", frame + " -pix_fmt bgr24", MediaKindCode::TGA, 24, 24},
    };
}

// The rows top first and packed, as ffmpeg writes raw video.
Bytes PackedRows(const PIPixmap& picture) {
    Bytes out;
    // Held until the function returns, so the line pointers below are read under the lock.
    PixLock lock(picture);
    // Pixels alone, without the padding of a stored row: 6 pixels of 24 bits give 18 bytes, though
    // a bitmap keeps 20 for them.
    const std::size_t row = static_cast<std::size_t>(picture.GetWidth()) * picture.GetDepth() / 8;
    for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
        // y counts lines from the top, and RowOfLine turns it into the stored row, so a picture
        // kept bottom row first comes out in the same order as one kept top first.
        const std::uint8_t* line = picture.GetConstScanLine(picture.RowOfLine(y));
        out.insert(out.end(), line, line + row);
    }
    return out;
}

TEST(CWinImageDecoder, DecodesEachFormatAsFfmpegDoesWithTheFactsOfItsHeader) {
    for (const StillCase& still : Stills()) {
        const std::string path = test::CachedMedia(still.name, still.arguments);
        CWinImageDecoder decoder;
        MediaInfo info;
        // Asked before Open, so these facts come from the file at the path and not from a picture
        // already decoded.
        ASSERT_TRUE(decoder.GetMediaInfo(path, info)) << still.name;
        EXPECT_EQ(info.kind, still.kind) << still.name;
        EXPECT_EQ(info.width, 640u);
        EXPECT_EQ(info.imageCount, 1);
        ASSERT_EQ(info.stills.size(), 1u);
        EXPECT_EQ(info.stills[0].depth, still.file_depth) << still.name;

        ASSERT_EQ(decoder.Open(path, false, nullptr), CWinImageDecoder::kOk) << still.name;
        EXPECT_EQ(decoder.GetDepth(), still.decoded_depth) << still.name;
        WinPIPixmap frame;
        ASSERT_TRUE(decoder.GetFrame(frame, false, nullptr, nullptr));
        EXPECT_TRUE(frame.TopRowFirst());
        // The reference is requested in the decoded depth, not the file's: pal8.bmp is compared as
        // bgr24, after its palette has been applied.
        const Bytes expected = test::FfmpegOutput(
            path, std::string("-f rawvideo -pix_fmt ") + (still.decoded_depth == 32 ? "bgra" : "bgr24"));
        // No tolerance here: the JPEG too has to match ffmpeg to the last bit.
        EXPECT_TRUE(PackedRows(frame) == expected) << still.name;
    }
}

TEST(CWinImageDecoder, KeepsTransparencyAndScalesBicubically) {
    const std::vector<StillCase> stills = Stills();
    CWinImageDecoder png;
    ASSERT_EQ(png.Open(test::CachedMedia(stills[0].name, stills[0].arguments), false, nullptr), 0);
    WinPIPixmap frame;
    ASSERT_TRUE(png.GetFrame(frame, false, nullptr, nullptr));
    // Column 50 lies in the hundred transparent columns. The colour is compared along with the
    // alpha, so a decoder that kept the alpha but altered the black beneath it would fail.
    EXPECT_EQ(frame.GetRGBA(frame.RowOfLine(10), 50), PixelColor{}.WithAlpha(0));

    const std::string tga = test::CachedMedia(stills[6].name, stills[6].arguments);
    CWinImageDecoder scaled;
    // Half of 640 x 480 both ways. The size is given to Open, and GetFrame below is given none, so
    // the scaling belongs to opening.
    const PiSize size{320, 240};
    ASSERT_EQ(scaled.Open(tga, false, &size), 0);
    EXPECT_EQ(scaled.GetDepth(), 32);
    WinPIPixmap small;
    ASSERT_TRUE(scaled.GetFrame(small, false, nullptr, nullptr));
    ASSERT_EQ(small.GetWidth(), 320);
    const Bytes ours = PackedRows(small);
    const Bytes theirs = test::FfmpegOutput(tga, "-vf scale=320:240:flags=bicubic -f rawvideo -pix_fmt bgra");
    // The loops below index both buffers up to 320 x 240 x 4 = 307,200 bytes, so a mismatch has to
    // end the test here.
    ASSERT_EQ(ours.size(), theirs.size());
    // Means of 16 x 16 blocks, channel by channel.
    for (int by = 0; by < 240; by += 16) {
        for (int bx = 0; bx < 320; bx += 16) {
            for (int channel = 0; channel < 4; ++channel) {
                // Sums over one block and one channel: at most 256 x 255 = 65,280.
                long a = 0;
                long b = 0;
                for (int y = by; y < by + 16; ++y) {
                    for (int x = bx; x < bx + 16; ++x) {
                        a += ours[(y * 320 + x) * 4 + channel];
                        b += theirs[(y * 320 + x) * 4 + channel];
                    }
                }
                // A block has 256 pixels, hence the divisor. Comparing means lets single pixels
                // differ between two bicubic scalers, while a shifted picture, swapped channels or
                // a wrong brightness still moves a mean by more than 3 levels somewhere.
                EXPECT_NEAR(a / 256.0, b / 256.0, 3.0) << bx << "," << by << " channel " << channel;
            }
        }
    }
}

// A quick open may decode a JPEG at a fraction of its size, but only for a picture under 352 both ways.
TEST(CWinImageDecoder, DecodesQuicklyOnlyAPictureSmallerThan352BothWays) {
    // Large enough to be decoded at a quarter of its size for 352 x 100.
    const std::string path =
        test::CachedMedia("large.jpg", "-f lavfi -i testsrc2=size=1440x1080 -frames:v 1");
    // Decodes the same file at the given size, quickly or not. Equal bytes from both ways mean
    // that the quick one took no shortcut. The checks inside are EXPECT ones because gtest's
    // ASSERT macros need a function that returns nothing.
    const auto decoded = [&](PiSize size, bool quick) {
        CWinImageDecoder decoder;
        EXPECT_EQ(decoder.Open(path, quick, &size), 0);
        WinPIPixmap picture;
        EXPECT_TRUE(decoder.GetFrame(picture, false, nullptr, nullptr));
        return PackedRows(picture);
    };
    // 352 itself is outside the limit: 352 x 100 and 100 x 352 each have one side on it and must
    // come out the same quick or not, while 160 x 120 is under it both ways and must differ.
    const struct {
        PiSize size;
        bool full;
    } rows[] = {{{160, 120}, false}, {{352, 100}, true}, {{100, 352}, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size.width << " x " << row.size.height);
        EXPECT_EQ(decoded(row.size, true) == decoded(row.size, false), row.full);
    }
}

// QuickDraw pictures as ImageMagick writes them, and decoded by it as the reference: direct colour packed by
// component, with and without alpha, a palette packed by byte, and a JPEG that QuickTime compressed, which
// ImageMagick does not read back: its reference is the picture before compression.
TEST(CWinImageDecoder, DrawsTheRastersOfAPictAsImageMagickReadsThem) {
    const struct {
        const char* name;
        const char* picture;
        std::uint32_t file_depth;
        int decoded_depth;
        int tolerance;
        // Where this is set, the reference is drawn afresh from the arguments in `picture` and not
        // read from the written file.
        bool compressed = false;
    } rows[] = {
        {"red.pct", "-size 320x240 xc:red", 24, 24, 0},
        {"gradient.pict", "-size 64x48 gradient:red-blue", 24, 24, 0},
        {"alpha.pct", "-size 64x48 gradient:red-blue -alpha set -channel A -evaluate set 50%", 32, 32, 0},
        // Its colours have 16 bits, which the two readers round to 8 differently.
        {"palette.pct", "-size 64x48 gradient:red-blue -type Palette", 8, 24, 1},
        {"jpeg.pct", "-size 64x48 gradient:red-blue -compress JPEG", 24, 24, 4, true},
    };
    const test::TempDir folder;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder / row.name;
        // The PICT: prefix names the format outright, so the result does not hang on whether the
        // file ends in .pct or .pict.
        test::OutputOf(std::string("convert ") + row.picture + " PICT:" + test::Quoted(path));
        CWinImageDecoder decoder;
        MediaInfo info;
        ASSERT_TRUE(decoder.GetMediaInfo(path, info));
        EXPECT_EQ(info.kind, MediaKindCode::PICT);
        ASSERT_EQ(info.stills.size(), 1u);
        EXPECT_EQ(info.stills[0].depth, row.file_depth);

        ASSERT_EQ(decoder.Open(path, false, nullptr), CWinImageDecoder::kOk);
        EXPECT_EQ(decoder.GetDepth(), row.decoded_depth);
        WinPIPixmap frame;
        ASSERT_TRUE(decoder.GetFrame(frame, false, nullptr, nullptr));
        // The decoded depth decides how many bytes a pixel has in the reference: four with alpha,
        // three without. The size check below depends on the two agreeing.
        const std::string layout = row.decoded_depth == 32 ? "bgra" : "bgr";
        const std::string source = row.compressed ? std::string(row.picture) : "PICT:" + test::Quoted(path);
        const std::string theirs = test::OutputOf("convert " + source + " -depth 8 " + layout + ":-");
        const Bytes ours = PackedRows(frame);
        ASSERT_EQ(ours.size(), theirs.size());
        // The greatest difference of any byte, held against the tolerance of the row. The
        // reference comes as a std::string, whose char may be signed: without the cast to an
        // unsigned byte, 200 would count as -56.
        int worst = 0;
        for (std::size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(int(ours[i]) - int(static_cast<std::uint8_t>(theirs[i]))));
        EXPECT_LE(worst, row.tolerance);
    }
}

// A frame, a clip region and a painted rectangle: drawing commands, no pixels.
TEST(CWinImageDecoder, RefusesAPictOfDrawingCommandsAlone) {
    // A PICT file starts with 512 bytes that are not part of the picture; its size and frame
    // follow them.
    Bytes picture(512, 0);
    // Numbers are big-endian, so 0x00, 0x20 is 32. The picture is complete up to its closing
    // opcode 0x00FF, which leaves the lack of pixels as the reason for the refusal.
    const Bytes operations = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x20,  // size, frame 32 x 32
        0x00, 0x11, 0x02, 0xFF,                                      // version 2
        0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00,  // header
        0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x20,        // clip
        0x00, 0x31, 0x00, 0x04, 0x00, 0x04, 0x00, 0x10, 0x00, 0x10,                    // paint a rectangle
        0x00, 0xFF,
    };
    picture.insert(picture.end(), operations.begin(), operations.end());
    const test::TempDir folder;
    test::WriteFile(folder / "drawing.pct", picture);
    CWinImageDecoder decoder;
    MediaInfo info;
    // The facts and the opening are refused with the same message, so a caller learns the reason
    // whichever it asks for first.
    EXPECT_QK_X(decoder.GetMediaInfo(folder / "drawing.pct", info), msg::kPictWithoutPixels);
    EXPECT_QK_X(decoder.Open(folder / "drawing.pct", false, nullptr), msg::kPictWithoutPixels);
    EXPECT_FALSE(decoder.IsOpen());
}

// Headers that declare a frame of 16384 x 16384, 1 GiB in four bytes a pixel, before a few bytes of data.
std::vector<std::pair<const char*, Bytes>> HugeHeaders() {
    // 0x4000, which is why the frame of the picture below ends in the bytes 40 00 twice.
    constexpr std::uint16_t kSide = 16384;
    // This picture holds no raster either. That it is refused as too large, and not as one without
    // pixels, shows that its frame is checked first.
    Bytes pict(512, 0);
    const Bytes operations = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x40, 0x00,  // size, frame
                              0x00, 0x11, 0x02, 0xFF, 0x0C, 0x00};                         // version 2
    pict.insert(pict.end(), operations.begin(), operations.end());
    // The header opcode 0x0C00 carries 24 bytes, left at zero here, and the last two bytes are the
    // closing opcode 0x00FF, whose low byte is set next.
    pict.resize(pict.size() + 24 + 2, 0);
    pict.back() = 0xFF;  // the end of the picture

    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0x28};
    // Width and height are 16-bit little-endian numbers in a TGA header, so 16384 is stored as the
    // bytes 00 40.
    StoreLittleEndian<std::uint16_t>(&tga[12], kSide);
    StoreLittleEndian<std::uint16_t>(&tga[14], kSide);

    // 14 bytes of file header and 40 of bitmap header make 54, which is also the offset of the
    // pixels stored at byte 10.
    Bytes bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    StoreLittleEndian<std::uint32_t>(&bmp[10], 54);
    StoreLittleEndian<std::uint32_t>(&bmp[14], 40);
    StoreLittleEndian<std::uint32_t>(&bmp[18], kSide);
    StoreLittleEndian<std::uint32_t>(&bmp[22], kSide);
    StoreLittleEndian<std::uint16_t>(&bmp[26], 1);
    StoreLittleEndian<std::uint16_t>(&bmp[28], 24);

    // A flat document: no colour table, resources or layers, and raw channels.
    Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
    // The fixed header takes 26 bytes, the three empty sections a four-byte length each and the
    // compression two bytes; the zeros of the resize fill in all that is not stored below.
    psd.resize(26 + 4 * 3 + 2, 0);
    StoreBigEndian<std::uint32_t>(&psd[14], kSide);
    StoreBigEndian<std::uint32_t>(&psd[18], kSide);
    StoreBigEndian<std::uint16_t>(&psd[22], 8);
    StoreBigEndian<std::uint16_t>(&psd[24], 3);

    std::vector<std::pair<const char*, Bytes>> files = {
        {"huge.pct", pict}, {"huge.tga", tga}, {"huge.bmp", bmp}, {"huge.psd", psd}};
    // 600 bytes of data stand against frames that need 768 MiB even at three bytes a pixel.
    for (auto& [name, bytes] : files) bytes.resize(bytes.size() + 600, 0x55);
    return files;
}

// A header is checked against the budget of a still before anything is allocated for it, and the refusal
// says so: within a budget of memory far below the frame's.
TEST(CWinImageDecoder, RefusesAFrameBeyondTheBudgetBeforeAllocatingIt) {
    // 100 MiB, about a tenth of the 1 GiB that one of these frames takes.
    constexpr std::size_t kMemory = 100 << 20;
    const test::TempDir folder;
    for (const auto& [name, bytes] : HugeHeaders()) {
        SCOPED_TRACE(name);
        test::WriteFile(folder / name, bytes);
        const std::string path = folder / name;
        // The body reports through its return value, which is checked outside: 0 means that both
        // calls were refused and the decoder stayed closed.
        const int result = test::RunWithinMemory(kMemory, [&] {
            const test::CapturedDiagnostics quiet;
            CWinImageDecoder decoder;
            MediaInfo info;
            // Open is tried only if GetMediaInfo was refused, and both have to give the code for a
            // picture that is too large; another error counts as a failure.
            const bool refused =
                test::ThrowsCode([&] { decoder.GetMediaInfo(path, info); }, msg::kPictureTooLarge.code) &&
                test::ThrowsCode([&] { decoder.Open(path, false, nullptr); }, msg::kPictureTooLarge.code);
            return refused && !decoder.IsOpen() ? 0 : 1;
        });
        EXPECT_EQ(result, 0);
    }

    // A layer's rectangle of the same size, in a document whose merged picture is small.
    const std::string layered =
        test::WritePsd(folder, "layered.psd", R"({"width": 40, "height": 20, "layers": [
        {"name": "Background", "rect": [0, 0, 40, 20], "pixels": {"pattern": 1}},
        {"name": "Button", "rect": [4, 3, 8, 5], "pixels": {"pattern": 2}}]})");
    Bytes file = test::ReadFile(layered);
    // The description gives left 4, top 3, width 8 and height 5. The file keeps top, left, bottom
    // and right as big-endian 32-bit numbers: 3, 4, 3 + 5 = 8 and 4 + 8 = 12.
    const Bytes rect = {0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 12};
    const auto at = std::search(file.begin(), file.end(), rect.begin(), rect.end());
    // The lines below write through the iterator, so the search must have found the rectangle.
    ASSERT_NE(at, file.end());
    // Bottom and right, at bytes 8 and 12 of the rectangle, are moved so that the layer measures
    // 16384 x 16384; its top left corner stays in place.
    StoreBigEndian<std::uint32_t>(&*at + 8, 3 + 16384);
    StoreBigEndian<std::uint32_t>(&*at + 12, 4 + 16384);
    test::WriteFile(layered, file);
    // The result tells which step failed: 1 for opening or reading the facts, 2 for a layer still
    // being listed, 3 for the merged picture.
    const int result = test::RunWithinMemory(kMemory, [&] {
        const test::CapturedDiagnostics quiet;
        CWinImageDecoder decoder;
        MediaInfo info;
        if (decoder.Open(layered, false, nullptr) != 0 || !decoder.GetMediaInfo({}, info)) return 1;
        // The layers are refused, and the merged picture stands for the file.
        if (info.stills.size() != 1 || info.stills[0].width != 40) return 2;
        WinPIPixmap picture;
        return decoder.GetFrame(picture, false, nullptr, nullptr) && picture.GetWidth() == 40 ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
}

TEST(CWinImageDecoder, RefusesWhatNoDecoderReads) {
    test::TempDir folder;
    // Random bytes under a known extension, the same under an unknown one, and a file that does
    // not exist.
    for (const char* name : {"picture.pct", "picture.xyz", "missing.png"}) {
        if (std::string(name) != "missing.png") test::WriteFile(folder / name, test::RandomBytes(600));
        CWinImageDecoder decoder;
        MediaInfo info;
        // Unlike a frame over the budget, these are refused by return value: false here and
        // kFailed from Open, with no exception.
        EXPECT_FALSE(decoder.GetMediaInfo(folder / name, info)) << name;
        EXPECT_EQ(decoder.Open(folder / name, false, nullptr), CWinImageDecoder::kFailed) << name;
        EXPECT_FALSE(decoder.IsOpen());
    }
}

TEST(CWinImageDecoder, PlaysOnTheClockForThirtySeconds) {
    // Declared before the decoder and therefore destroyed after it. The decoder is not handed this
    // clock, yet its position follows the Advance calls below.
    platform::ManualClock clock;
    CWinImageDecoder decoder;
    ASSERT_EQ(decoder.OpenBlack(16, 16), 0);
    decoder.SetUseClock(true);
    double duration = 0.0;
    decoder.GetDuration(duration);
    EXPECT_EQ(duration, 30.0);

    ASSERT_TRUE(decoder.Play());
    // 4 s of playing, 10 s of pause that do not count and 1 s more give the position of 5 s.
    clock.Advance(4000);
    ASSERT_TRUE(decoder.Pause());
    clock.Advance(10000);
    ASSERT_TRUE(decoder.Play());
    clock.Advance(1000);
    double position = 0.0;
    ASSERT_TRUE(decoder.GetPosition(position));
    EXPECT_NEAR(position, 5.0, 1e-6);
    std::int64_t frame = 0;
    ASSERT_TRUE(decoder.GetFramePosition(frame));
    // 5 x 29.97 is 149.85, so the frame number is cut down and not rounded.
    EXPECT_EQ(frame, 149);  // 5 s at 29.97

    EXPECT_FALSE(decoder.IsDone());
    // 25 s on top of the 5 already played reach the 30 s of the duration, where the decoder
    // reports that it is done and has stopped.
    clock.Advance(25000);
    EXPECT_TRUE(decoder.IsDone());
    CWinImageDecoder::State state{};
    decoder.GetState(state);
    EXPECT_EQ(state, CWinImageDecoder::State::Stopped);

    double time = 0.0;
    // Seeking by frame hands back the time of the frame, here 30 / 29.97, a little over one
    // second.
    ASSERT_TRUE(decoder.SeekFrame(30, time));
    EXPECT_DOUBLE_EQ(time, 30 / 29.97);
    // A negative duration means no end: after 100 s the decoder is still not done.
    decoder.SetDuration(-1.0);
    decoder.Play();
    clock.Advance(100000);
    EXPECT_FALSE(decoder.IsDone());

    // With the clock off, the position is the one set by hand.
    decoder.SetUseClock(false);
    decoder.SetFixedPosition(2.5);
    ASSERT_TRUE(decoder.GetPosition(position));
    EXPECT_EQ(position, 2.5);
}

TEST(CWinImageDecoder, HandsOutBitmapsOfTheSizeAskedFor) {
    CWinImageDecoder decoder;
    BitmapInfo header = BitmapInfo::For(6, 4, 8);
    // Rows of a bitmap are padded to a multiple of four bytes, so 6 pixels of 8 bits take 8 bytes,
    // four rows of them 32.
    ASSERT_EQ(decoder.OpenDIB(header, Bytes(8 * 4, 1)), 0);
    EXPECT_EQ(decoder.GetDepth(), 24);
    MediaInfo info;
    // With a picture open, the path is not looked at: the kind is BMP although the name ends in
    // .png.
    ASSERT_TRUE(decoder.GetMediaInfo("/ignored.png", info));
    EXPECT_EQ(info.kind, MediaKindCode::BMP);
    EXPECT_EQ(info.stills.size(), 1u);

    // An empty buffer asks for the size alone: the 40 bytes of header and the padded rows, 120 in
    // all.
    std::int32_t size = 0;
    EXPECT_TRUE(decoder.GetCurrentImage({}, size, false, nullptr));
    EXPECT_EQ(size, 40 + 4 * 20);  // rows of 18 bytes padded to 20
    Bytes buffer(size - 1);
    // The size goes in as the room there is and comes back as the room needed: 119 is refused and
    // returns as 120.
    std::int32_t short_size = size - 1;
    EXPECT_FALSE(decoder.GetCurrentImage(buffer, short_size, false, nullptr));
    EXPECT_EQ(short_size, size);

    // A second open on the same decoder replaces the picture and its depth.
    ASSERT_EQ(decoder.OpenDIB(BitmapInfo::For(6, 4, 32), Bytes(6 * 4 * 4, 9)), 0);
    EXPECT_EQ(decoder.GetDepth(), 32);
    WinPIPixmap frame;
    // A size given to GetFrame scales that frame alone and leaves the depth at 32.
    const PiSize twice{12, 8};
    ASSERT_TRUE(decoder.GetFrame(frame, false, nullptr, &twice));
    EXPECT_EQ(frame.GetWidth(), 12);
    EXPECT_EQ(frame.GetDepth(), 32);
}

TEST(CWinImageDecoder, ServesTheLayersOfAPsdFileAndItsMergedPicture) {
    test::TempDir folder;
    const std::string layered = test::WritePsd(folder, "art.psd", R"({"width": 40, "height": 20, "layers": [
        {"name": "Background", "rect": [0, 0, 40, 20], "pixels": {"pattern": 1}},
        {"name": "Button", "rect": [4, 3, 8, 5], "pixels": {"pattern": 2}, "alpha": {"inset": 1},
         "compression": "rle"}]})");
    CWinImageDecoder decoder;
    ASSERT_EQ(decoder.Open(layered, false, nullptr), 0);
    MediaInfo info;
    ASSERT_TRUE(decoder.GetMediaInfo({}, info));
    EXPECT_EQ(info.kind, MediaKindCode::PSD);
    ASSERT_EQ(info.stills.size(), 2u);
    EXPECT_EQ(info.stills[1].name, "Button");

    // Layers are selected counting from 1, while info.stills counts from 0: layer 2 is stills[1],
    // the button.
    decoder.SelectLayer(2);
    WinPIPixmap button;
    ASSERT_TRUE(decoder.GetFrame(button, false, nullptr, nullptr));
    EXPECT_EQ(button.GetWidth(), 8);
    std::int32_t size = 0;
    EXPECT_TRUE(decoder.GetCurrentImage({}, size, false, nullptr));
    EXPECT_EQ(size, 40 + 8 * 4 * 5);
    // `size` still holds the 200 bytes reported by the first call, 40 of header and 5 rows of 32.
    Bytes packed(size);
    ASSERT_TRUE(decoder.GetCurrentImage(packed, size, false, nullptr));
    EXPECT_EQ(packed[14], 32);  // bits a pixel
    DidedSurface::BaseSurface surface;
    // With true the layer comes placed on the canvas, 40 x 20, where GetFrame above gave it at its
    // own width of 8.
    ASSERT_TRUE(decoder.GetFrameToSurface(surface, true, nullptr, nullptr));
    EXPECT_EQ(surface.GetWidth(), 40);
    EXPECT_EQ(surface.GetBitsPerPixel(), 32);
    // Row 3, column 4 is the button's top left corner, and the inset of 1 leaves a clear border
    // one pixel wide; row 4, column 5 is the first pixel inside. Byte 3 of a pixel is its alpha.
    EXPECT_EQ(surface.GetRow(3)[4 * 4 + 3], 0);  // the button's transparent border
    EXPECT_EQ(surface.GetRow(0)[0 * 4 + 3], 0);  // off the button, on the canvas
    EXPECT_NE(surface.GetRow(4)[5 * 4 + 3], 0);

    // The file has two layers, and a number beyond them selects the merged picture.
    decoder.SelectLayer(5);
    WinPIPixmap merged;
    ASSERT_TRUE(decoder.GetFrame(merged, false, nullptr, nullptr));
    EXPECT_EQ(merged.GetWidth(), 40);
    EXPECT_TRUE(PackedRows(merged) == test::FfmpegOutput(layered, "-f rawvideo -pix_fmt bgr24"));

    const std::string flat =
        test::WritePsd(folder, "flat.psd", R"({"width": 30, "height": 10, "layers": null})");
    CWinImageDecoder flat_decoder;
    MediaInfo flat_info;
    ASSERT_TRUE(flat_decoder.GetMediaInfo(flat, flat_info));
    EXPECT_EQ(flat_info.kind, MediaKindCode::PSD);
    ASSERT_EQ(flat_info.stills.size(), 1u);
    EXPECT_EQ(flat_info.stills[0].width, 30);
}

// A grey picture of the disc's size with a subpicture of one value, shown through the window's paint.
class Overlay : public testing::TestWithParam<int> {
protected:
    static constexpr std::uint8_t kGrey = 100;
    static constexpr std::uint32_t kSubpictureColour = 0x08203040;  // contrast 8
    static constexpr std::uint32_t kHighlightColour = 0x0F0000FF;   // opaque red in the pixel's third byte

    void SetUp() override {
        // Set on the class and not on one decoder. It matches the size of the picture and of the
        // device, so the coordinates below need no scaling.
        CWinImageDecoder::SetNormalResolution(720, 480);
        const int depth = GetParam();
        // 720 pixels of 24 bits make rows of 2,160 bytes, a multiple of four, so neither depth
        // needs padding.
        ASSERT_EQ(decoder_.OpenDIB(BitmapInfo::For(720, 480, depth), Bytes(720 * 480 * depth / 8, kGrey)), 0);
        AVWindow* window = nullptr;
        ASSERT_TRUE(decoder_.SetDisplayWindow(window, WindowSystem::kNoWindow, 0, 0, 720, 480, true));
        // A subpicture 200 x 100 at (left 100, top 50), all value 5, which is 1 of the four.
        BitmapInfo header = BitmapInfo::For(200, -100, 8);
        // The position is given as top, then left. 5 modulo 4 is 1, so the second of the four
        // colours applies to every pixel.
        ASSERT_TRUE(
            decoder_.SetSubpicture(&header, Bytes(200 * 100, 5), 50, 100, {0, kSubpictureColour, 0, 0}));
        // Top 60, left 120, width 30 and height 10. Here too the second colour belongs to the
        // pixels' value.
        ASSERT_TRUE(decoder_.SetHighlight(60, 120, 30, 10, {0, kHighlightColour, 0, 0}));
    }

    // Returns the first three bytes of a painted pixel, without the fourth that a 32-bit one has.
    // Painting happens at the first call, and later calls read the same pixmap, so a test has to
    // change the decoder before it first calls this.
    std::array<std::uint8_t, 3> Painted(int x, int y) {
        if (!device_) {
            device_ = std::make_unique<WinPIPixmap>(kInBitmap, 720, 480, GetParam());
            decoder_.Paint(*device_);
        }
        PixLock lock(*device_);
        const std::uint8_t* pixel = device_->GetConstScanLine(device_->RowOfLine(y)) + x * GetParam() / 8;
        return {pixel[0], pixel[1], pixel[2]};
    }

    CWinImageDecoder decoder_;
    std::unique_ptr<WinPIPixmap> device_;
};

TEST_P(Overlay, BlendsTheSubpictureAndColoursExactlyTheHighlight) {
    // Contrast 8 weighs the colour with 9 sixteenths and leaves the picture 7, each part cut down
    // by itself. For 0x40: 700 >> 4 is 43, 64 x 9 / 16 is 36, together 79.
    const auto Blend = [](std::uint32_t c) {
        return static_cast<std::uint8_t>(((kGrey * 7) >> 4) + c * 9 / 16);
    };
    const std::array<std::uint8_t, 3> blended = {Blend(0x40), Blend(0x30), Blend(0x20)};
    const std::array<std::uint8_t, 3> highlighted = {0xFF, 0, 0};
    const std::array<std::uint8_t, 3> grey = {kGrey, kGrey, kGrey};
    int highlighted_pixels = 0;
    // The range goes ten pixels beyond the subpicture on all four sides, so an edge that is off by
    // one shows as a wrong pixel.
    for (int y = 40; y < 160; ++y) {
        for (int x = 90; x < 310; ++x) {
            const bool inside = x >= 100 && x < 300 && y >= 50 && y < 150;
            const bool lit = x >= 120 && x < 150 && y >= 60 && y < 70;
            const auto pixel = Painted(x, y);
            if (lit) ++highlighted_pixels;
            // The highlight lies within the subpicture and takes precedence over it; outside both,
            // the grey must be untouched.
            ASSERT_EQ(pixel, lit ? highlighted : inside ? blended : grey) << x << "," << y;
        }
    }
    EXPECT_EQ(highlighted_pixels, 300);
}

TEST_P(Overlay, DrawsOnlyThePictureOnceTheSubpictureIsCleared) {
    // Has to come before the first Painted. The pixel looked at lies in the highlight, so clearing
    // the subpicture must take the highlight away as well.
    decoder_.ClearSubpicture();
    EXPECT_EQ(Painted(130, 65), (std::array<std::uint8_t, 3>{kGrey, kGrey, kGrey}));
}

INSTANTIATE_TEST_SUITE_P(Depths, Overlay, testing::Values(24, 32));

TEST(CWinImageDecoder, TakesAPictureFromASurfaceAndGivesOneBack) {
    Bytes rows(4 * 3 * 4);
    // All 48 bytes differ, so swapped rows, columns or channels cannot pass for equal.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i);
    // Stored bottom row first.
    DidedSurface::BaseSurface source;
    source.SetUpByDepth(4, -3, 32, rows, 16, DidedSurface::MemoryMode::Copy);
    CWinImageDecoder decoder;
    ASSERT_EQ(decoder.OpenSurface(source), 0);
    DidedSurface::BaseSurface copy;
    ASSERT_TRUE(decoder.GetFrameToSurface(copy, false, nullptr, nullptr));
    // Compared through GetRow and not as one block, so the order in which either surface stores
    // its rows does not matter.
    for (std::int32_t row = 0; row < 3; ++row)
        EXPECT_TRUE(std::equal(copy.GetRow(row), copy.GetRow(row) + 16, source.GetRow(row))) << row;

    const PiSize size{8, 6};
    ASSERT_TRUE(decoder.GetFrameToSurface(copy, false, nullptr, &size));
    EXPECT_EQ(copy.GetWidth(), 8);
    EXPECT_EQ(copy.GetHeight(), 6);
}

TEST(CWinImageDecoder, ReloadsAFileAndKeepsItsState) {
    const std::vector<StillCase> stills = Stills();
    const std::string path = test::CachedMedia(stills[2].name, stills[2].arguments);
    CWinImageDecoder decoder;
    ASSERT_EQ(decoder.Open(path, false, nullptr), 0);
    // Playing is the state that the reload has to carry over to the newly read file.
    decoder.Play();
    ASSERT_EQ(decoder.Reload(path), 0);
    CWinImageDecoder::State state{};
    decoder.GetState(state);
    EXPECT_EQ(state, CWinImageDecoder::State::Playing);
    EXPECT_EQ(decoder.GetWidth(), 640);
}

TEST(CWinImageDecoder, RefusesASubpictureOfAnotherDepth) {
    CWinImageDecoder decoder;
    ASSERT_EQ(decoder.OpenBlack(8, 8), 0);
    // 8 pixels of 4 bits take four bytes, so 32 bytes are the full eight rows, and the depth is
    // what is refused.
    BitmapInfo four = BitmapInfo::For(8, 8, 4);
    EXPECT_FALSE(decoder.SetSubpicture(&four, Bytes(32, 0), 0, 0, {}));
}

}  // namespace
