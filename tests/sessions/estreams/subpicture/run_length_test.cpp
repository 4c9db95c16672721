/*
 * Tests the run-length coding of two-bit subpicture pixels, from pixmaps to bytes and back.
 * Encoding cases compare exact bytes, line offsets and error texts, and `EncodedLineLength` must
 * agree with what was encoded. Decoding cases feed hand-made and random data, to show that neither
 * the line nor the data is overrun.
 */
#include "sessions/estreams/subpicture/run_length.h"

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/overlays.h"

namespace {

using namespace testing;
using test::Bytes;
using test::FromHex;

constexpr std::size_t kCapacity = 64'000;

WinPIPixmap LineOf(const std::vector<std::pair<int, std::uint8_t>>& runs) {
    Bytes pixels;
    for (const auto& [count, index] : runs) pixels.insert(pixels.end(), count, index);
    WinPIPixmap line(static_cast<std::int32_t>(pixels.size()), 1, 8);
    std::ranges::copy(pixels, line.GetScanLine(0));
    return line;
}

// A code holds count * 4 + index in 4, 8, 12 or 16 bits, depending on the count, and a line is
// padded to a whole byte. A run of 300 splits into 255 (03FD) and 45 (0B5), then a zero nibble.
// Indexes 1 and 5 share their low two bits but stay two runs of one pixel, "55" and not "90".
TEST(RunLength, EachLengthOfRunHasItsCode) {
    const std::pair<std::vector<std::pair<int, std::uint8_t>>, const char*> cases[] = {
        {{{3, 2}}, "E0"},         {{{4, 1}, {15, 2}}, "11 3E"}, {{{16, 3}, {63, 0}}, "043 0FC"},
        {{{64, 1}}, "0101"},      {{{300, 1}}, "03FD 0B5 0"},   {{{720, 0}}, "03FC 03FC 0348"},
        {{{1, 1}, {1, 5}}, "55"},
    };
    for (const auto& [runs, code] : cases) {
        const WinPIPixmap line = LineOf(runs);
        const Bytes coded = EncodeSubpictureRLE(line, {}, kCapacity).pixel_data;
        EXPECT_EQ(coded, FromHex(code));
        EXPECT_EQ(EncodedLineLength(coded, line.GetWidth()), coded.size());
    }
}

TEST(RunLength, EvenLinesComeFirstWhicheverWayUpThePixmapIs) {
    for (const int height : {4, -4}) {
        WinPIPixmap picture(2, height, 8);
        for (int y = 0; y < 4; ++y) picture.SetIndex(picture.RowOfLine(y), 1, y);

        const EncodedSubpicture coded = EncodeSubpictureRLE(picture, {.top = -1, .left = 1}, kCapacity);
        EXPECT_EQ(coded.pixel_data, FromHex("40 50 70  40 60"));
        EXPECT_THAT(coded.line_offsets, ElementsAre(0, 3, 1, 4, 2));
    }
}

TEST(RunLength, RefusesWhatCannotBeCoded) {
    WinPIPixmap stripes(361, 2, 8);
    for (int x = 0; x < 361; x += 2) stripes.SetIndex(0, x, 1);
    // 360 alternating pixels take 4 bits each, exactly the 1440 bits that a line may have, or 180
    // bytes. The blank second line takes 4 bytes, for 184 in all. A capacity of 183 fails below,
    // as does the full width of 361, which needs 1444 bits.
    EXPECT_EQ(EncodeSubpictureRLE(stripes, {.left = 1, .width = 360}, 184).pixel_data.size(), 184u);

    const std::tuple<SubpictureArea, std::size_t, const char*> cases[] = {
        {{.top = -2}, kCapacity, "Top of subpicture invalid. (< -1)"},
        {{.top = 1, .height = 2}, kCapacity, "Bottom of"},
        {{.top = 3}, kCapacity, "Bottom of"},
        {{.left = 1, .width = 361}, kCapacity, "Right of"},
        {{.left = 361}, kCapacity, "Right of"},
        {{.left = -1, .width = 2}, kCapacity, "Left of"},
        {{.width = 360}, 183, "Subpicture encode buffer overflow."},
        {{}, kCapacity, "Encoded subpicture line exceeds 1440 bits."},
    };
    for (const auto& [area, capacity, text] : cases) {
        EXPECT_THAT([&] { EncodeSubpictureRLE(stripes, area, capacity); },
                    ThrowsMessage<std::range_error>(StartsWith(text)));
    }
    EXPECT_THROW(EncodeSubpictureRLE(WinPIPixmap(8, 8, 1), {}, kCapacity), std::range_error);
}

TEST(RunLength, DecodingStaysWithinTheLineAndTheData) {
    for (const int depth : {4, 8}) {
        // Nibble 9 is two pixels of 1, and 0002 fills the line with 2. 03FF asks for 255 pixels of
        // 3 and is clipped to five. The D at byte 10 gives three pixels of 1, and where the data
        // ends the rest stays 0.
        WinPIPixmap picture(5, -4, depth);
        // A rest-of-line code, a run that is too long, and a bottom field that lies apart and is cut short.
        DecodeSubpictureRLE(picture, FromHex("0000 0000  9 0002 0  03FF  FF  D0"), 0, 10);
        std::string pixels;
        for (int at = 0; at < 20; ++at) pixels += std::to_string(picture.GetIndex(at / 5, at % 5));
        EXPECT_EQ(pixels,
                  "11222"
                  "11100"
                  "33333"
                  "00000");
    }
    WinPIPixmap picture(720, 480, 8);
    for (std::uint32_t seed = 1; seed < 20; ++seed) {
        const Bytes noise = test::RandomBytes(seed * 97, seed);
        // The cube outgrows the noise from seed 10 on (1000 against 970 bytes), so values beyond
        // the data are tried as well.
        DecodeSubpictureRLE(picture, noise, seed * seed * seed);
        EXPECT_EQ(SkipEncodedLines(noise, 1, 720, UINT32_MAX), noise.size());
    }
}

}  // namespace
