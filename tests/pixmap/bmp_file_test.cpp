/*
 * Checks bitmap file reading and writing against ffmpeg as an independent judge. Pictures pass
 * between the two in both directions and are compared as red, green and blue bytes from the top
 * line down, so row order and padding do not affect the result. A hand-made file then tries a
 * limit of the format, and damaged ones must be refused without touching the pixmap meant to
 * receive them.
 */
#include <gtest/gtest.h>

#include "core/util/byte_order.h"
#include "pixmap/win_pixmap.h"
#include "storage/files/file_spec.h"
#include "support/errors.h"
#include "support/media.h"

namespace {

// RowOfLine turns a picture line into a storage row, so the bytes match ffmpeg's rgb24 order for
// bottom-first and top-first pixmaps alike.
test::Bytes RgbFromTop(const PIPixmap& pixmap) {
    test::Bytes rgb;
    for (int y = 0; y < pixmap.GetHeight(); ++y) {
        for (int x = 0; x < pixmap.GetWidth(); ++x) {
            const PixelColor color = pixmap.GetRGB(pixmap.RowOfLine(y), x);
            rgb.insert(rgb.end(), {color.red, color.green, color.blue});
        }
    }
    return rgb;
}

test::Bytes RgbByFfmpeg(const std::string& path) {
    return test::FfmpegOutput(path, "-f rawvideo -pix_fmt rgb24");
}

WinPIPixmap Noise(int height, int depth) {
    // A width of 13 forces row padding, 39 bytes becoming 40 at 24 bits, and 1000 bytes cover the
    // largest picture used here, 13 x 7 x 4 = 364.
    WinPIPixmap pixmap(13, height, depth, test::RandomBytes(1000));
    const test::Bytes colors = test::RandomBytes(3 * 256, 2);
    // The counter is wider than the index because a one-byte counter would wrap before reaching
    // 256 entries.
    for (std::uint32_t i = 0; i < pixmap.GetColorTableEntryCount(); ++i)
        pixmap.SetColorTableEntry(static_cast<std::uint8_t>(i), LoadBgr(&colors[3 * i]));
    return pixmap;
}

class BmpFile : public testing::Test {
protected:
    test::CapturedDiagnostics quiet_;
    test::TempDir folder_;
    std::string path_ = folder_ / "picture.bmp";
};

TEST_F(BmpFile, WeReadWhatFfmpegWrites) {
    for (const std::string format : {"monob", "rgb4_byte", "pal8", "bgr24", "bgra"}) {
        const std::string path = test::CachedMedia(
            "pixmap_" + format + ".bmp", "-f lavfi -i testsrc=s=37x21 -frames:v 1 -pix_fmt " + format);
        WinPIPixmap pixmap;
        ASSERT_TRUE(pixmap.ReadPIPixmap(FileSpec(path))) << format;
        EXPECT_EQ(RgbFromTop(pixmap), RgbByFfmpeg(path)) << format;
    }
}

TEST_F(BmpFile, FfmpegReadsWhatWeWrite) {
    // The negative height stores the top row first.
    for (const auto& [height, depth] : {std::pair(7, 1), {7, 4}, {7, 8}, {7, 24}, {7, 32}, {-7, 24}}) {
        const WinPIPixmap pixmap = Noise(height, depth);
        ASSERT_TRUE(pixmap.WritePIPixmap(FileSpec(path_)));
        EXPECT_EQ(RgbByFfmpeg(path_), RgbFromTop(pixmap)) << depth;

        WinPIPixmap again;
        ASSERT_TRUE(again.ReadPIPixmap(FileSpec(path_)));
        EXPECT_EQ(again.ExportFlat(), pixmap.ExportFlat());
    }
    EXPECT_FALSE(Noise(7, 8).WritePIPixmap(FileSpec(folder_ / "missing/picture.bmp")));
}

TEST_F(BmpFile, AShortColourTableAndSparePixelBytesAreAccepted) {
    // Pixels start at 0x3A = 58, after 14 + 40 bytes of headers and a single 4-byte colour. The
    // row needs 4 bytes, but 8 are given.
    test::WriteFile(path_, test::FromHex("424D 42000000 00000000 3A000000"
                                         "28000000 08000000 01000000 0100 0100 00000000 08000000"
                                         "130B0000 130B0000 01000000 01000000 03020100 00000000 00000000"));
    WinPIPixmap pixmap;
    ASSERT_TRUE(pixmap.ReadPIPixmap(FileSpec(path_)));
    EXPECT_EQ(pixmap.GetRGB(0, 7), (PixelColor{1, 2, 3}));
}

TEST_F(BmpFile, DamageIsRefusedAndChangesNothing) {
    WinPIPixmap pixmap = Noise(7, 4);
    const test::Bytes flat = pixmap.ExportFlat();
    ASSERT_TRUE(Noise(5, 8).WritePIPixmap(FileSpec(path_)));
    const test::Bytes file = test::ReadFile(path_);

    constexpr std::pair<std::size_t, std::uint32_t> kBadFields[] = {
        {0, 0},  {2, 100'000},     {14, 20},      {14, 0xFFFFFFF0}, {18, 1000}, {18, 0xFFFFFFFF},
        {22, 6}, {22, 0x80000000}, {26, 0x70001}, {30, 1},          {30, 3},    {46, 0x40000000},
    };
    for (const auto& [offset, value] : kBadFields) {
        test::Bytes damaged = file;
        // Four bytes are overwritten, which may span two fields: 0x70001 at offset 26 keeps one
        // plane and sets a depth of 7.
        StoreLittleEndian(&damaged[offset], value);
        test::WriteFile(path_, damaged);
        EXPECT_FALSE(pixmap.ReadPIPixmap(FileSpec(path_))) << offset;
    }
    // Every proper prefix of the flat form, the empty one included, must be refused.
    for (std::size_t size = 0; size < flat.size(); ++size)
        EXPECT_QK_X(pixmap.ImportFlat(std::span(flat).first(size)), QK_X::kAssertionCode);
    EXPECT_EQ(pixmap.ExportFlat(), flat);
}

}  // namespace
