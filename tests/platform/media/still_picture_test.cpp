/*
 * Opens still pictures through StillPicture and checks the facts read from their headers and the
 * BGRA pixels they decode to. Most expected pixels come from ffmpeg, which decodes the same stored
 * picture; the PSD and the run-length bitmap are built byte by byte here, so their pixels are
 * known beforehand. Each test turns a file or bytes into an input, opens it together with a name,
 * and goes on to Facts and Decode once there is a picture. Damaged input has to come back as a
 * status, from Open or from Decode.
 */
#include "platform/media/still_picture.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/media/media_input.h"
#include "support/files.h"
#include "support/media.h"
#include "support/shell.h"

namespace {

using namespace platform::media;

// Ends in a space because each use appends the name of a pixel format, which completes the ffmpeg
// arguments.
const std::string kFrame = "-f lavfi -i testsrc2=size=640x480 -frames:v 1 -pix_fmt ";

// One file to make and the facts its header must give. The extension in `name` makes ffmpeg choose
// the container, and `depth` counts the bits of a whole pixel as stored, so a palette picture has
// 8 and an RGB one 24.
struct StillCase {
    std::string name;
    std::string pixel_format;
    StillFormat format;
    std::int32_t depth;
    bool alpha;
};

class Stills : public testing::TestWithParam<StillCase> {};

TEST_P(Stills, GiveTheirHeadersFactsAndFfmpegsPixels) {
    const StillCase& still = GetParam();
    const std::string path = test::CachedMedia(still.name, kFrame + still.pixel_format);
    auto input = OpenMediaFile(path);
    // ASSERT rather than EXPECT, since the next line dereferences the value; the same holds for
    // the status before the picture is used.
    ASSERT_EQ(input.error, 0);
    StillPicture::Opened opened = StillPicture::Open(*input.value, path);
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    const StillFacts& facts = opened.picture->Facts();
    EXPECT_EQ(facts.format, still.format);
    EXPECT_EQ(facts.width, 640);
    EXPECT_EQ(facts.height, 480);
    EXPECT_EQ(facts.depth, still.depth);
    EXPECT_EQ(facts.alpha, still.alpha);

    StillPixels pixels;
    ASSERT_EQ(opened.picture->Decode(pixels), MediaStatus::Ok);
    EXPECT_EQ(pixels.width, 640);
    EXPECT_EQ(pixels.height, 480);
    // ffmpeg reads the very file that was opened, so losses from encoding it, as in a JPEG, are in
    // both results and the bytes can be compared exactly. 640 x 480 pixels of 4 bytes make
    // 1,228,800.
    const test::Bytes expected = test::FfmpegOutput(path, "-f rawvideo -pix_fmt bgra");
    EXPECT_TRUE(pixels.bgra == std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

INSTANTIATE_TEST_SUITE_P(Formats, Stills,
                         testing::Values(StillCase{"rgba.png", "rgba", StillFormat::Png, 32, true},
                                         StillCase{"pal8.bmp", "pal8", StillFormat::Bmp, 8, false},
                                         StillCase{"rgb24.bmp", "bgr24", StillFormat::Bmp, 24, false},
                                         StillCase{"rgb.jpg", "yuvj420p", StillFormat::Jpeg, 24, false},
                                         StillCase{"rgb.tif", "rgb24", StillFormat::Tiff, 24, false},
                                         StillCase{"pal.gif", "pal8", StillFormat::Gif, 8, false},
                                         StillCase{"bgra.tga", "bgra", StillFormat::Tga, 32, true},
                                         StillCase{"rgb24.tga", "bgr24", StillFormat::Tga, 24, false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest takes only letters, digits and underscores in the name
                             // of a parameterised test, so rgba.png becomes rgba_png.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// A grey JPEG has one component of 8 bits where a colour one has three, so its depth is 8 and not
// 24. Its decoded pixels are BGRA all the same.
TEST(StillPicture, GivesAGreyJpeg8Bits) {
    const test::TempDir folder;
    const std::string grey = folder.Path() + "/grey.jpg";
    // ImageMagick rewrites the colour JPEG with a single grey component.
    test::OutputOf("convert-im6.q16 " + test::Quoted(test::CachedMedia("rgb.jpg", kFrame + "yuvj420p")) +
                   " -colorspace Gray " + test::Quoted(grey));
    auto input = OpenMediaFile(grey);
    ASSERT_EQ(input.error, 0);
    StillPicture::Opened opened = StillPicture::Open(*input.value, grey);
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    EXPECT_EQ(opened.picture->Facts().depth, 8);
    StillPixels pixels;
    ASSERT_EQ(opened.picture->Decode(pixels), MediaStatus::Ok);
    const test::Bytes expected = test::FfmpegOutput(grey, "-f rawvideo -pix_fmt bgra");
    EXPECT_TRUE(pixels.bgra == std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

// A TGA does not begin with a signature, so the extension has to settle it. The same bytes are
// opened under two names: the capital .TGA shows that case does not matter, and .bin leaves them
// unrecognised.
TEST(StillPicture, KnowsATgaOnlyByItsName) {
    const test::Bytes tga = test::ReadFile(test::CachedMedia("rgb24.tga", kFrame + "bgr24"));
    const auto input = MediaInputOverBytes(tga);
    EXPECT_EQ(StillPicture::Open(*input, "/media/Picture.TGA").status, MediaStatus::Ok);
    EXPECT_EQ(StillPicture::Open(*input, "/media/picture.bin").status, MediaStatus::NotRecognised);
}

// The reductions seen here are a whole, a half, a quarter and an eighth, and both sides must reach
// the size asked for. A quarter of 640 is 160, which covers 160 but not 161, so the latter gets
// the half, 320 x 240.
TEST(StillPicture, DecodesAJpegAtTheSmallestReductionThatCovers) {
    const test::Bytes jpeg = test::ReadFile(test::CachedMedia("rgb.jpg", kFrame + "yuvj420p"));
    const auto input = MediaInputOverBytes(jpeg);
    StillPicture::Opened opened = StillPicture::Open(*input, "rgb.jpg");
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    const struct {
        int cover_width, cover_height, width, height;
    } cases[] = {
        {160, 120, 160, 120}, {161, 120, 320, 240}, {20, 10, 80, 60}, {0, 0, 640, 480}, {700, 10, 640, 480}};
    // For 20 x 10 the eighth, 80 x 60, is the smallest given although it is far larger. A cover of
    // 0 x 0 gives full size, and so does 700 x 10, which no size of this picture covers: it is not
    // enlarged.
    for (const auto& row : cases) {
        StillPixels pixels;
        ASSERT_EQ(opened.picture->Decode(pixels, row.cover_width, row.cover_height), MediaStatus::Ok);
        EXPECT_EQ(pixels.width, row.width) << row.cover_width;
        EXPECT_EQ(pixels.height, row.height) << row.cover_width;
    }
}

// The photo that a camera held on its side or upside down stores, marked with how it stands in a JPEG's EXIF
// segment or a PNG's eXIf chunk: decoded upright, as ffmpeg turns the stored pixels with its own filters, at
// full size and, for a JPEG, reduced.
TEST(StillPicture, TurnsAPhotoUprightAsItsExifSays) {
    // Pairs each stored file with the function that writes an orientation into its kind of
    // container, so that one loop serves both.
    const struct {
        std::string stored;
        test::Bytes (*mark)(const test::Bytes&, int, bool);
    } containers[] = {{test::CachedMedia("rgb.jpg", kFrame + "yuvj420p"), test::WithExifOrientation},
                      {test::CachedMedia("rgb.png", kFrame + "rgb24"), test::WithPngExifOrientation}};
    // The ffmpeg filter that undoes each EXIF orientation, with the entry for orientation n at n -
    // 1. Orientation 6, for example, needs a quarter turn clockwise, which is transpose=clock at
    // index 5.
    const char* const kUpright[] = {"null",
                                    "hflip",
                                    "hflip,vflip",
                                    "vflip",
                                    "transpose=cclock_flip",
                                    "transpose=clock",
                                    "transpose=clock_flip",
                                    "transpose=cclock"};
    for (const auto& container : containers) {
        const bool jpeg = container.stored.ends_with(".jpg");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(container.stored + " " + std::to_string(orientation));
            // The last argument alternates with the orientation, so that both its values meet
            // upright pictures (1 to 4) as well as sideways ones (5 to 8).
            const test::Bytes marked =
                container.mark(test::ReadFile(container.stored), orientation, orientation % 2 == 0);
            const auto input = MediaInputOverBytes(marked);
            StillPicture::Opened opened = StillPicture::Open(*input, jpeg ? "photo.jpg" : "photo.png");
            ASSERT_EQ(opened.status, MediaStatus::Ok);
            // Orientations 5 to 8 swap the axes, so the facts must already give the turned size,
            // 480 x 640, before anything is decoded.
            const bool sideways = orientation >= 5;
            EXPECT_EQ(opened.picture->Facts().width, sideways ? 480 : 640);
            EXPECT_EQ(opened.picture->Facts().height, sideways ? 640 : 480);

            StillPixels pixels;
            ASSERT_EQ(opened.picture->Decode(pixels), MediaStatus::Ok);
            EXPECT_EQ(pixels.width, opened.picture->Facts().width);
            // ffmpeg gets the stored file without the mark, so that the filter named here is the
            // only turn applied; with the mark it could turn the picture by itself as well.
            const test::Bytes expected =
                test::FfmpegOutput(container.stored, std::string("-vf ") + kUpright[orientation - 1] +
                                                         " -f rawvideo -pix_fmt bgra");
            EXPECT_TRUE(pixels.bgra == std::vector<std::uint8_t>(expected.begin(), expected.end()));
            if (!jpeg) continue;

            // The cover is measured on the upright picture. Asking 120 x 160 of a sideways photo
            // must give the quarter; held against the stored 160 x 120 instead, the height of 160
            // would not be covered and the half would come back.
            ASSERT_EQ(opened.picture->Decode(pixels, sideways ? 120 : 160, sideways ? 160 : 120),
                      MediaStatus::Ok);
            EXPECT_EQ(pixels.width, sideways ? 120 : 160);
            EXPECT_EQ(pixels.height, sideways ? 160 : 120);
        }
    }
}

// EXIF defines the orientations 1 to 8. The values tried are the neighbours on both sides of that
// range and the largest that 16 bits hold; each must leave the picture unturned rather than make
// it fail.
TEST(StillPicture, TakesAnOrientationItDoesNotKnowForUpright) {
    const test::Bytes stored = test::ReadFile(test::CachedMedia("rgb.jpg", kFrame + "yuvj420p"));
    for (const int orientation : {0, 9, 0xFFFF}) {
        const test::Bytes jpeg = test::WithExifOrientation(stored, orientation, true);
        const auto input = MediaInputOverBytes(jpeg);
        StillPicture::Opened opened = StillPicture::Open(*input, "photo.jpg");
        ASSERT_EQ(opened.status, MediaStatus::Ok);
        EXPECT_EQ(opened.picture->Facts().orientation, Orientation::Upright);
        EXPECT_EQ(opened.picture->Facts().width, 640);
    }
    // An EXIF segment whose directory lies past its end, and past the file's.
    test::Bytes far = test::WithExifOrientation(stored, 6, true);
    // The bytes before the directory's offset: the JPEG start marker (2), the APP1 marker and
    // length (4), the Exif identifier (6), then the TIFF byte order and magic number (4). The sum
    // holds only while the EXIF segment comes straight after the start marker.
    constexpr std::size_t kDirectoryOffset = 2 + 4 + 6 + 4;
    far[kDirectoryOffset] = 0x7F;
    const auto input = MediaInputOverBytes(far);
    StillPicture::Opened opened = StillPicture::Open(*input, "photo.jpg");
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    EXPECT_EQ(opened.picture->Facts().orientation, Orientation::Upright);
    StillPixels pixels;
    // Bad metadata costs only the orientation: the picture data is whole and must still decode.
    EXPECT_EQ(opened.picture->Decode(pixels), MediaStatus::Ok);
}

// A flat PSD: header, empty colour, resource and layer sections, then the merged picture, raw, plane by
// plane.
test::Bytes FlatPsd(std::uint16_t channels) {
    // The header's numbers are big-endian: version 1, six reserved bytes, the channel count,
    // height 1, width 2, 8 bits a channel and colour mode 3, RGB. `channels` may be at most 4,
    // since the planes below have four rows.
    test::Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, std::uint8_t(channels),
                       0,   0,   0,   1,   0, 0, 0, 2, 0, 8, 0, 3};
    // Each section is just its 32-bit length, here zero.
    for (int section = 0; section < 3; ++section) psd.insert(psd.end(), {0, 0, 0, 0});
    psd.insert(psd.end(), {0, 0});  // raw
    const std::uint8_t planes[4][2] = {{10, 20}, {30, 40}, {50, 60}, {128, 255}};
    // A plane holds one byte for each of the two pixels, so the channels follow one another
    // instead of being interleaved.
    for (int c = 0; c < channels; ++c) psd.insert(psd.end(), planes[c], planes[c] + 2);
    return psd;
}

TEST(StillPicture, DecodesThePsdMergedPicture) {
    const test::Bytes rgb = FlatPsd(3);
    const auto input = MediaInputOverBytes(rgb);
    StillPicture::Opened opened = StillPicture::Open(*input, "flat.psd");
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    EXPECT_EQ(opened.picture->Facts().format, StillFormat::Psd);
    EXPECT_EQ(opened.picture->Facts().width, 2);
    EXPECT_EQ(opened.picture->Facts().height, 1);
    EXPECT_EQ(opened.picture->Facts().depth, 24);
    StillPixels pixels;
    ASSERT_EQ(opened.picture->Decode(pixels), MediaStatus::Ok);
    // The planes are red, green and blue, so the first pixel, with 10, 30 and 50, becomes 50, 30,
    // 10 in BGRA. With no fourth plane, alpha is filled with 255.
    EXPECT_EQ(pixels.bgra, (std::vector<std::uint8_t>{50, 30, 10, 255, 60, 40, 20, 255}));

    const test::Bytes rgba = FlatPsd(4);
    const auto with_alpha = MediaInputOverBytes(rgba);
    opened = StillPicture::Open(*with_alpha, "alpha.psd");
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    EXPECT_EQ(opened.picture->Facts().depth, 32);
    EXPECT_TRUE(opened.picture->Facts().alpha);
}

// A 4-bit run-length bitmap of 6 x 3 pixels, bottom row first, each row ended by an end of line and the
// bitmap by an end of bitmap, as its writers end them; `after_rows` goes between the last end of line and the
// end of bitmap.
test::Bytes RunLength4Bitmap(const test::Bytes& after_rows) {
    // Bottom row: six pixels alternating 1 and 2. Middle row: four of 3, then two of 4. Top row:
    // the 0, 6 opens six literal pixels, 5 to 10, whose three bytes are padded with a zero to an
    // even count. The pair 0, 0 ends each row.
    const test::Bytes runs = {6, 0x12, 0, 0, 4, 0x33, 2, 0x44, 0, 0, 0, 6, 0x56, 0x78, 0x9A, 0, 0, 0};
    test::Bytes data = runs;
    data.insert(data.end(), after_rows.begin(), after_rows.end());
    data.insert(data.end(), {0, 1});
    // The pixel data starts after the 14-byte file header, the 40-byte info header and 16 palette
    // entries of 4 bytes, at 118. With no extra bytes the data is 20 long and the file 138.
    constexpr std::uint32_t kPaletteBytes = 16 * 4, kDataAt = 14 + 40 + kPaletteBytes;
    const auto le32 = [](test::Bytes& bytes, std::uint32_t value) {
        // Writes the low byte first: 118 becomes 0x76, 0, 0, 0.
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(value >> 8 * i));
    };
    test::Bytes bmp = {'B', 'M'};
    le32(bmp, kDataAt + std::uint32_t(data.size()));
    le32(bmp, 0);
    le32(bmp, kDataAt);
    // The info header's own size, then width 6 and height 3; a positive height means that rows are
    // stored bottom first.
    for (const std::uint32_t field : {40u, 6u, 3u}) le32(bmp, field);
    bmp.insert(bmp.end(), {1, 0, 4, 0});
    // Compression 2 is 4-bit run-length coding. The data's size follows, then the resolution in
    // pixels per metre both ways and the count of palette colours, used and important.
    for (const std::uint32_t field : {2u, std::uint32_t(data.size()), 2835u, 2835u, 16u, 16u})
        le32(bmp, field);
    // Entries are stored blue, green, red and a reserved byte. Each index has a blue and green of
    // its own, so a wrong index shows in the pixels; the largest green, 15 * 16 = 240, still fits
    // a byte.
    for (std::uint8_t index = 0; index < 16; ++index)
        bmp.insert(bmp.end(), {index, std::uint8_t(index * 16), 7, 0});
    bmp.insert(bmp.end(), data.begin(), data.end());
    return bmp;
}

// The end of line after the top row moves the position to a row the bitmap does not have. That
// alone must not count as damage, since the end of bitmap follows and no pixel is written there.
TEST(StillPicture, DecodesA4BitRunLengthBitmapWhoseRowsEachEndALine) {
    const test::Bytes whole = RunLength4Bitmap({});
    const auto input = MediaInputOverBytes(whole);
    StillPicture::Opened opened = StillPicture::Open(*input, "runs.bmp");
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    StillPixels pixels;
    ASSERT_EQ(opened.picture->Decode(pixels), MediaStatus::Ok);
    ASSERT_EQ(pixels.width, 6);
    ASSERT_EQ(pixels.height, 3);
    // Palette entry i is blue i, green 16 i, red 7; rows top first.
    const std::uint8_t rows[3][6] = {{5, 6, 7, 8, 9, 10}, {3, 3, 3, 3, 4, 4}, {1, 2, 1, 2, 1, 2}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Four bytes a pixel and no padding between rows: x 2 in row 1 starts at byte (6 + 2)
            // * 4 = 32.
            const std::uint8_t* pixel = &pixels.bgra[std::size_t(y * 6 + x) * 4];
            EXPECT_EQ(pixel[0], rows[y][x]) << x << "," << y;
            EXPECT_EQ(pixel[1], rows[y][x] * 16) << x << "," << y;
            EXPECT_EQ(pixel[2], 7) << x << "," << y;
        }
    }

    // A run after the last row is damage, which the end of bitmap after it does not excuse.
    const test::Bytes run_after = RunLength4Bitmap({2, 0x11});
    // The extra run puts two pixels above the top row. The headers are whole, so Open still
    // succeeds and only Decode, which walks the runs, can find the damage.
    const auto damaged = MediaInputOverBytes(run_after);
    opened = StillPicture::Open(*damaged, "runs.bmp");
    ASSERT_EQ(opened.status, MediaStatus::Ok);
    EXPECT_EQ(opened.picture->Decode(pixels), MediaStatus::InvalidData);
}

TEST(StillPicture, AnswersDamageWithAStatus) {
    // Cut after a third: where the header is whole, the decoders of some formats give the part before the
    // cut; a TIFF's directory comes after its rows.
    const std::pair<const char*, const char*> wholes[] = {{"rgba.png", "rgba"},   {"rgb24.bmp", "bgr24"},
                                                          {"rgb24.tga", "bgr24"}, {"rgb.jpg", "yuvj420p"},
                                                          {"pal.gif", "pal8"},    {"rgb.tif", "rgb24"}};
    for (const auto& [name, pixel_format] : wholes) {
        SCOPED_TRACE(name);
        const test::Bytes whole = test::ReadFile(test::CachedMedia(name, kFrame + pixel_format));
        const test::Bytes cut(whole.begin(), whole.begin() + whole.size() / 3);
        const auto input = MediaInputOverBytes(cut);
        StillPicture::Opened opened = StillPicture::Open(*input, name);
        StillPixels pixels;
        // Damage may show in the header or only in the pixels, so the status comes from Decode if
        // there is a picture and from Open if not. Either way it must be InvalidData.
        EXPECT_EQ(opened.picture ? opened.picture->Decode(pixels) : opened.status, MediaStatus::InvalidData);
        // A failed decode must not leave the rows before the cut behind as if they were a picture.
        EXPECT_TRUE(pixels.bgra.empty());
    }

    // Nothing at all, then beginnings of BMP, JPEG and GIF that break off inside the header. The
    // .tga name lets none of them pass as a TGA; which failure is answered is left open.
    for (const test::Bytes& bytes : {test::Bytes{}, test::Bytes{'B', 'M'}, test::Bytes{0xFF, 0xD8, 0xFF},
                                     test::Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}}) {
        const auto short_input = MediaInputOverBytes(bytes);
        EXPECT_NE(StillPicture::Open(*short_input, "x.tga").status, MediaStatus::Ok) << bytes.size();
    }

    // A PSD header whose channels and bits a channel multiply past what an int holds, in the colour modes
    // that count every channel.
    for (const auto& [channels, bits, mode] :
         {std::array<std::uint16_t, 3>{65535, 46675, 9}, std::array<std::uint16_t, 3>{65535, 65535, 7},
          std::array<std::uint16_t, 3>{40000, 60000, 8}}) {
        // Two 16-bit numbers are promoted to int before they are multiplied, and 40000 * 60000 =
        // 2,400,000,000 is above the 2,147,483,647 that a 32-bit int holds. Signed overflow is
        // undefined, so the header has to be refused by Open before such a product is relied on.
        test::Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
        // The picture is only 8 x 8, so its width and height give no reason to refuse it.
        psd.insert(psd.end(), {std::uint8_t(channels >> 8), std::uint8_t(channels), 0, 0, 0, 8, 0, 0, 0, 8,
                               std::uint8_t(bits >> 8), std::uint8_t(bits), 0, std::uint8_t(mode)});
        const auto input = MediaInputOverBytes(psd);
        EXPECT_EQ(StillPicture::Open(*input, "o.psd").status, MediaStatus::InvalidData) << channels;
    }
}

}  // namespace
