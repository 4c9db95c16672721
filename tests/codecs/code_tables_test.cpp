/*
 * Writes MPEG intra pictures code by code and decodes them with both FFmpeg and the engine, to
 * prove the variable-length code tables right. One test compares each coefficient code with its
 * escaped form, the other checks the sample levels that DC differences should give.
 */
#include <functional>

#include <gtest/gtest.h>

#include "codecs/mpeg_video/frame_store.h"
#include "codecs/video_encoder/code_writer.h"
#include "codecs/video_test_support.h"

using namespace MpegVideo;

namespace {

constexpr int kColumns = 45;
constexpr int kRows = 2;

/// An intra picture whose blocks `put_block` writes, given their number. Each slice holds `slice_length`
/// macroblocks.
test::Bytes IntraPicture(Syntax syntax, const test::PictureCoding& coding, int slice_length,
                         const std::function<void(BitWriter&, Component, int)>& put_block) {
    test::HandMadeStream stream(syntax, 16 * kColumns, 16 * kRows);
    stream.StartPicture(coding);
    for (int address = 0; address < kColumns * kRows; ++address) {
        int skipped = 0;
        if (address % slice_length == 0) {
            stream.StartSlice(address / kColumns, 8);
            // The first macroblock of a slice states its column through its address increment.
            // Increments above 33 take an escape worth 33 first: column 40 becomes the escape and
            // then entry 7, an increment of 8.
            skipped = address % kColumns;
        }
        if (syntax == Syntax::Mpeg1) PutCode(stream.bits, kMacroblockStuffing);
        if (skipped >= 33) PutCode(stream.bits, kMacroblockEscape);
        PutCode(stream.bits, kAddressIncrementCodes[skipped % 33]);
        PutCode(stream.bits, kPlainIntraType.code);
        for (int i = 0; i < 6; ++i) {
            put_block(stream.bits, kBlockPlaces[i].component, 6 * address + i);
            PutCode(stream.bits, kEndOfBlock[coding.intra_vlc_format]);
        }
    }
    return stream.Finish();
}

TEST(CodeTables, EveryPairDecodesAsItsEscapedTwin) {
    for (const auto& [syntax, format] :
         {std::pair(Syntax::Mpeg1, 0), {Syntax::Mpeg2, 0}, {Syntax::Mpeg2, 1}}) {
        const auto picture = [&](bool escaped) {
            return IntraPicture(
                syntax, {.intra_vlc_format = format}, kColumns, [&](BitWriter& bits, Component c, int n) {
                    // Successive blocks carry the same pair with a plus and then a minus sign. The
                    // 540 blocks of the picture thus have room for 270 table entries.
                    const CoefficientCode& pair = kCoefficientCodes[n / 2 % kCoefficientCodes.size()];
                    const int level = n % 2 == 0 ? pair.level : -pair.level;
                    PutDcDifference(bits, syntax, c, 0);
                    if (escaped) return PutEscapedCoefficient(bits, syntax, pair.run, level);
                    if (format == 0) return PutCoefficient(bits, syntax, pair.run, level);
                    // The code from the table leaves out the sign, which follows as one bit.
                    PutCode(bits, pair.by_format[format]);
                    bits.PutFlag(level < 0);
                });
        };
        const test::Bytes expected = test::DecodeWithFfmpeg(picture(true));
        // Within one decoder both spellings must match exactly. Between the two decoders a
        // difference of 1 is allowed, since inverse transforms may round differently.
        EXPECT_EQ(test::LargestDifference(test::DecodeWithFfmpeg(picture(false)), expected), 0);
        EXPECT_EQ(test::DecodeWithEngine(picture(false)), test::DecodeWithEngine(picture(true)));
        EXPECT_LE(test::LargestDifference(test::DecodeWithEngine(picture(false)), expected), 1);
    }
}

// A slice to each macroblock also takes every address increment to place them.
TEST(CodeTables, EveryDcSizeAndAddressIncrementGivesItsLevelInItsPlace) {
    constexpr int kPrecision = 3;
    const auto difference_in = [](int address) {
        // Uses the smallest magnitude of each size, with the sign changing every 12 macroblocks:
        // address 10 gives -512 and level 64, address 22 gives +512 and level 192. Size 11 stays
        // negative, because +1024 would mean level 256.
        const int size = address % 12;
        return size == 0 ? 0 : (size == 11 || address / 12 % 2 == 0 ? -1 : 1) * (1 << (size - 1));
    };
    const test::Bytes stream = IntraPicture(
        Syntax::Mpeg2, {.intra_dc_precision = kPrecision}, 1, [&](BitWriter& bits, Component c, int n) {
            // Luma blocks predict their DC from the one before, so the first sets the level and
            // the other three add 0. Each chroma component has its own predictor and needs the
            // difference itself.
            PutDcDifference(bits, Syntax::Mpeg2, c, c != kLuma || n % 6 == 0 ? difference_in(n / 6) : 0);
        });

    for (const test::Bytes& planes : {test::DecodeWithFfmpeg(stream), test::DecodeWithEngine(stream)}) {
        for (int address = 0; address < kColumns * kRows; ++address) {
            const int row = address / kColumns;
            const int column = address % kColumns;
            const double level = 128 + difference_in(address) / 8.0;
            EXPECT_NEAR(planes.at(256 * kColumns * row + 16 * column), level, 0.5) << address;
            // The first chroma plane starts after all the luma samples, and its macroblocks are 8
            // samples wide and high.
            EXPECT_NEAR(planes.at(256 * kColumns * kRows + 64 * kColumns * row + 8 * column), level, 0.5)
                << address;
        }
    }
}

}  // namespace
