/*
 * Feeds MPEG video streams to the decoder and compares pictures, thumbnails, error texts and
 * diagnostics with what is expected. The streams are clips that ffmpeg encodes from a moving test
 * pattern, or pictures written here code by code, and some of either kind are then cut or altered.
 * Expected values come from ffmpeg's decoding of the same stream, from sums repeated here over
 * decoded samples, or from literals. The fixture keeps one decoder for the whole of a test, so a
 * call that fails or meets damage is often followed by one that must be unaffected. Full decoding
 * returns a status and keeps an error text, while the thumbnail path needs its source and position
 * set first and reports refusal by exception.
 */
#include <algorithm>
#include <random>

#include <gmock/gmock.h>

#include "codecs/mpeg_video/frame_store.h"
#include "codecs/simple_exception.h"
#include "codecs/video_decoder/frame_decoder.h"
#include "codecs/video_encoder/code_writer.h"
#include "codecs/video_encoder/header_writer.h"
#include "codecs/video_test_support.h"
#include "core/util/color_conversion.h"
#include "pixmap/win_pixmap.h"
#include "support/bytes.h"
#include "support/errors.h"
#include "support/media.h"
#include "support/memory_stream.h"

using namespace MpegVideo;

namespace {

using test::Bytes;

// `options` come after -q:v 3, and ffmpeg lets the last of repeated options win, so a caller can
// choose another quality. Neither the size nor the options enter the file name, so two clips that
// differ need two names.
std::string Clip(const std::string& name, const std::string& size, const std::string& options) {
    return test::CachedMedia("decoder_" + name, "-f lavfi -i testsrc2=r=25:d=1:s=" + size +
                                                    ",noise=alls=12,scroll=h=0.03:v=0.02 -q:v 3 " + options);
}

Bytes SmallMovingClip() {
    return test::ReadFile(Clip("small.m2v", "64x48", "-frames:v 3 -flags +ildct+ilme"));
}

/// Pictures of 6 x 8 macroblocks with random contents, whose inner macroblocks move in P pictures.
class RandomPictures {
public:
    // The picture is 96 x 128 samples. A field picture has only four of the eight rows, which
    // still leaves two inner rows between the border rows.
    static constexpr int kColumns = 6;
    static constexpr int kRows = 8;
    // These are the two-bit motion type codes that PutMoving writes. Field and halves motion suit
    // field pictures only: in a frame picture code 1 calls for two vectors with a field choice
    // each, and code 2 means plain frame motion with a single vector.
    static constexpr int kFieldMotion = 1;
    static constexpr int kHalvesMotion = 2;
    static constexpr int kDualPrimeMotion = 3;

    RandomPictures& Add(PictureType type, PictureStructure structure, int motion_type = 0) {
        // With `frame_pred_frame_dct` off, macroblocks of a frame picture carry their own motion
        // type and transform type, which PutMoving and PutIntra therefore have to write. Intra
        // pictures get concealment vectors so that the decoder must parse them too.
        coding_ = {.type = type,
                   .structure = structure,
                   .frame_pred_frame_dct = false,
                   .concealment_motion_vectors = type == PictureType::I};
        stream_.StartPicture(coding_);
        const int rows = IsFrame() ? kRows : kRows / 2;
        for (int row = 0; row < rows; ++row) {
            stream_.StartSlice(row, 2);
            for (int column = 0; column < kColumns; ++column) {
                // The border stays intra coded so that vectors of the inner macroblocks can't
                // reach outside the picture. A vector changes by at most two half samples per
                // macroblock and starts again from zero in each slice, so the four inner columns
                // add up to 8 half samples, or 4 samples, against a border of 16.
                const bool inner = row > 0 && row < rows - 1 && column > 0 && column < kColumns - 1;
                PutCode(stream_.bits, kAddressIncrementCodes[0]);
                inner&& type == PictureType::P ? PutMoving(motion_type) : PutIntra();
            }
        }
        return *this;
    }

    Bytes Finish() { return stream_.Finish(); }

private:
    bool IsFrame() const { return coding_.structure == PictureStructure::Frame; }
    // Both ends are included: Random(-2, 2) takes the remainder by 5, which is 0 to 4, and adds it
    // to -2. The sequence of mt19937 is fixed by the standard and the seed is constant, so the
    // pictures are the same in each run.
    int Random(int least, int most) { return least + static_cast<int>(random_() % (most - least + 1)); }

    void PutVector(bool dual_prime) {
        // The flag selects the reference field, 1 being the bottom one, so a field picture refers
        // to the field of the other parity. For the second field of FieldPair that is the top
        // field just coded, the only one there is by then. Dual prime uses both parities and has
        // no such flag.
        if (!dual_prime && !IsFrame()) stream_.bits.PutFlag(coding_.structure == PictureStructure::TopField);
        for (int axis = 0; axis < 2; ++axis) {
            const int step = Random(-2, 2);
            // The code gives the size of the change and a sign bit follows only for a change other
            // than zero. No residual bits are written, which is right only while the headers
            // announce the smallest vector range.
            PutCode(stream_.bits, kMotionCodes[std::abs(step)]);
            if (step != 0) stream_.bits.PutFlag(step < 0);
            // Dual prime adds a small correction after each axis: 0 stands for none, 10 for plus
            // one and 11 for minus one half sample.
            if (dual_prime) PutCode(stream_.bits, std::array<Code, 3>{"0", "10", "11"}[Random(0, 2)]);
        }
    }

    void PutMoving(int motion_type) {
        // In a P picture this macroblock type means motion without coefficients, so neither a
        // transform type nor any blocks may follow the vectors.
        PutCode(stream_.bits, "001");
        stream_.bits.PutBits(motion_type, 2);
        PutVector(motion_type == kDualPrimeMotion);
        // With halves motion the upper and the lower 16 x 8 samples of the macroblock have a
        // vector each, so a second one must follow.
        if (motion_type == kHalvesMotion) PutVector(false);
    }

    void PutIntra() {
        PutCode(stream_.bits, coding_.type == PictureType::I ? Code("1") : Code("00011"));
        // The transform type, frame or field, is a bit that only frame pictures have. Writing it
        // in a field picture would shift everything behind it by one bit.
        if (IsFrame()) stream_.bits.PutBits(Random(0, 1), 1);
        if (coding_.concealment_motion_vectors) {
            PutVector(false);
            // A marker bit of one must follow a concealment vector.
            stream_.bits.PutFlag(true);
        }
        for (int i = 0; i < 6; ++i) {
            PutDcDifference(stream_.bits, Syntax::Mpeg2, kBlockPlaces[i].component, Random(-8, 8));
            // Runs of 0 to 3 put the third coefficient at scan position 12 at most (three times a
            // run of 3 and the coefficient itself), so a block can't run past its last position,
            // 63.
            for (int n = 0; n < 3; ++n)
                PutCoefficient(stream_.bits, Syntax::Mpeg2, Random(0, 3), Random(5, 20));
            PutCode(stream_.bits, kEndOfBlock[0]);
        }
    }

    test::HandMadeStream stream_{Syntax::Mpeg2, 16 * kColumns, 16 * kRows};
    test::PictureCoding coding_;
    std::mt19937 random_{7};
};

RandomPictures FieldPair() {
    RandomPictures pictures;
    pictures.Add(PictureType::I, PictureStructure::TopField);
    // Add returns a reference to the local object, and returning by value copies it, so callers
    // can safely go on adding pictures to the result.
    return pictures.Add(PictureType::P, PictureStructure::BottomField, RandomPictures::kHalvesMotion);
}

class VideoDecoder : public testing::Test {
protected:
    std::int32_t Decode(const Bytes& stream, PIPixmap& pixmap, std::int64_t position = 0) {
        test::MemoryStream source(stream);
        return decoder_.Decode(pixmap, &source, position);
    }

    std::int32_t DecodeThumb(const Bytes& stream, PIPixmap& pixmap, std::int64_t position = 0) {
        // The source ends with this call while the decoder lives on, so source and position have
        // to be set anew before each thumbnail.
        test::MemoryStream source(stream);
        decoder_.SetSourceFile(source);
        decoder_.SetPictureHeaderPos(position);
        return decoder_.DecodeThumb(pixmap);
    }

    // Declared before the decoder, so it is constructed first and destroyed last, and what the
    // decoder might report in its constructor or destructor is captured as well.
    test::CapturedDiagnostics diagnostics_;
    M2VFrameDecoder decoder_;
};

TEST_F(VideoDecoder, IntraPicturesMatchFfmpeg) {
    const std::pair<std::string, std::string> cases[] = {
        {"mpeg1.m1v", ""},
        {"mpeg1_fine.m1v", "-qmin 1 -q:v 1"},
        {"intra_vlc.m2v", "-intra_vlc 1"},
        {"alternate_scan.m2v", "-alternate_scan 1"},
        {"non_linear.m2v", "-non_linear_quant 1 -qmax 28 -q:v 19"},
        {"dc10.m2v", "-dc 10"},
        {"interlaced.m2v", "-vf tinterlace=interleave_top -flags +ildct"},
        {"422.m2v", "-vf tinterlace=interleave_top -flags +ildct -pix_fmt yuv422p"},
        {"system.mpg", "-filter_complex sine=d=0.1 -g 1"},
        {"program.vob", "-c:v mpeg2video"},
    };
    for (const auto& [name, options] : cases) {
        // The suffix of the name makes ffmpeg choose the format, so system.mpg and program.vob
        // take the decoder through packets as well. 200 x 120 samples are 12.5 x 7.5 macroblocks,
        // so the padding of the last column and row must be cropped to match.
        const std::string path = Clip(name, "200x120", "-frames:v 1 " + options);
        EXPECT_LE(test::LargestDifference(test::DecodeWithEngine(test::ReadFile(path)),
                                          test::FfmpegOutput(path, "-fps_mode passthrough -f rawvideo")),
                  1)
            << name;
    }
}

// The two inverse transforms round differently now and then, and prediction carries that along.
TEST_F(VideoDecoder, PredictedPicturesMatchFfmpeg) {
    // Up to two B pictures between the others bring in backward and two-way prediction, and the
    // two masks ask for a quantiser that varies within a picture.
    const std::string varied = "-frames:v 7 -bf 2 -q:v 0 -b:v 1500k -lumi_mask 0.3 -scplx_mask 0.5 -mbd 2 ";
    // The last stream adds what RandomPictures can write: halves motion in a second field, dual
    // prime in a frame and in a field, and field motion. Dual prime is allowed only where no B
    // picture lies between a P picture and its reference, as is the case there.
    const Bytes streams[] = {
        test::ReadFile(Clip("moving.m1v", "352x288", varied)),
        test::ReadFile(
            Clip("moving.m2v", "352x288", varied + "-vf tinterlace=interleave_top -flags +ildct+ilme")),
        test::ReadFile(Clip("moving_422.m2v", "176x144", varied + "-pix_fmt yuv422p")),
        FieldPair()
            .Add(PictureType::P, PictureStructure::Frame, RandomPictures::kDualPrimeMotion)
            .Add(PictureType::P, PictureStructure::TopField, RandomPictures::kFieldMotion)
            .Add(PictureType::P, PictureStructure::BottomField, RandomPictures::kDualPrimeMotion)
            .Finish(),
    };
    // `stream` refers to an element of the array itself, not to a copy, so the pointer difference
    // in the message is the index of the stream that failed.
    for (const Bytes& stream : streams)
        EXPECT_LE(test::LargestDifference(test::DecodeWithEngine(stream), test::DecodeWithFfmpeg(stream)), 2)
            << &stream - streams;
    EXPECT_EQ(diagnostics_.Text(), "");
}

TEST_F(VideoDecoder, DeliversUprightRgbAtEitherSubsampling) {
    for (const std::string format : {"yuv420p", "yuv422p"}) {
        const std::string path =
            test::CachedMedia("decoder_bars_" + format + ".m2v",
                              "-f lavfi -i smptebars=s=200x120 -frames:v 1 -q:v 2 -pix_fmt " + format);
        // Nearest neighbour scaling repeats chroma samples instead of blending them, which would
        // otherwise add differences along the edges of the bars.
        const Bytes expected = test::FfmpegOutput(path, "-sws_flags neighbor -f rawvideo -pix_fmt bgr24");
        // A row takes 200 * 3 = 600 bytes, a multiple of four, so alignment to four bytes adds no
        // padding and one index can run through both buffers below.
        WinPIPixmap pixmap(200, 120, 24);
        ASSERT_EQ(Decode(test::ReadFile(path), pixmap), 0);
        // The comparison below relies on this, since ffmpeg delivers the top row first.
        EXPECT_TRUE(pixmap.TopRowFirst());

        // Only luma below black, which one of the bars has, is treated differently.
        int wrong = 0;
        for (std::size_t i = 0; i < expected.size(); ++i)
            wrong += std::abs(pixmap.GetPixels()[i] - expected[i]) > 4;
        // The count is of single colour bytes, out of 200 * 120 * 3 = 72,000.
        EXPECT_LT(wrong, 100) << format;
    }
}

/// The first macroblock of a slice, flat and intra coded.
void PutFlatMacroblock(BitWriter& bits, int y, int cb = 128, int cr = 128) {
    PutCode(bits, kAddressIncrementCodes[0]);
    PutCode(bits, "1");
    // Each component predicts its first DC from 128, and the later ones from the one before.
    const int levels[] = {y, y, y, y, cb, cr};
    for (int i = 0; i < 6; ++i) {
        // For y = 200 the four luma blocks get the differences 72, 0, 0 and 0. A chroma block is
        // the only one of its component here, so it keeps 128 as its prediction.
        const int prediction = i > 0 && i < 4 ? y : 128;
        PutDcDifference(bits, Syntax::Mpeg2, kBlockPlaces[i].component, levels[i] - prediction);
        // Ending the block right after the DC value leaves it without other coefficients, which
        // makes it flat.
        PutCode(bits, kEndOfBlock[0]);
    }
}

Bytes FlatMacroblock(int y, int cb, int cr) {
    test::HandMadeStream stream(Syntax::Mpeg2, 16, 16);
    stream.StartPicture({});
    stream.StartSlice(0, 1);
    PutFlatMacroblock(stream.bits, y, cb, cr);
    return stream.Finish();
}

TEST_F(VideoDecoder, ChromaBeyondItsRangeCountsAsItsLimit) {
    const auto color = [&](int y, int cb, int cr) {
        WinPIPixmap pixmap(16, 16, 24);
        EXPECT_EQ(Decode(FlatMacroblock(y, cb, cr), pixmap), 0) << decoder_.GetErrorText();
        return pixmap.GetRGB(8, 8);
    };
    // Black and white leave room for the greatest excursions of blue and red.
    for (const auto& [y, limit, beyond, inside] :
         {std::tuple(16, 240, 255, 239), {16, 240, 241, 239}, {235, 16, 0, 17}, {235, 16, 15, 17}}) {
        // At y = 16 the chroma values 255 and 241 must both look like 240, and at y = 235 the
        // values 0 and 15 like 16.
        EXPECT_EQ(color(y, beyond, beyond), color(y, limit, limit)) << beyond;
        // One step inside the limit must still show. This proves that the limit isn't drawn too
        // tightly and that the equality above doesn't just come from RGB values that are saturated
        // anyway.
        EXPECT_NE(color(y, inside, inside), color(y, limit, limit)) << inside;
    }
}

TEST_F(VideoDecoder, ThumbnailsAreTheMeansOfTheBlocks) {
    for (const auto& [name, width, height, options] : {std::tuple("ntsc.m2v", 720, 480, "-dc 10"),
                                                       {"pal.m2v", 720, 576, "-pix_fmt yuv422p"},
                                                       {"odd.m1v", 200, 128, ""}}) {
        const std::string path = Clip(name, std::to_string(width) + "x" + std::to_string(height),
                                      std::string("-frames:v 1 ") + options);
        const Bytes planes = test::FfmpegOutput(path, "-f rawvideo");
        // The two chroma planes are half as wide as the luma, so together they fill rows of full
        // width, as many as one of them has lines. For 720 x 480 in 4:2:0 that is 720 - 480 = 240,
        // and for 720 x 576 in 4:2:2 it is 1152 - 576 = 576.
        const int chroma_height = static_cast<int>(planes.size()) / width - height;
        const auto mean = [&](int plane_start, int stride, int column, int row) {
            int sum = 0;
            for (int i = 0; i < 64; ++i)
                sum += planes[plane_start + (8 * row + i / 8) * stride + 8 * column + i % 8];
            return static_cast<std::int16_t>(sum / 64);
        };

        WinPIPixmap thumbnail(width / 8, height / 8, 24);
        const std::int32_t luma_sum = DecodeThumb(test::ReadFile(path), thumbnail);
        int expected_sum = 0;
        for (int row = 0; row < height / 8; ++row) {
            for (int column = 0; column < width / 8; ++column) {
                const std::int16_t luma = mean(0, width, column, row);
                expected_sum += luma;
                // A chroma block covers two columns of the thumbnail. At a width of 200 the chroma
                // plane has 100 samples a row and so 12 whole blocks, and column 24 would need
                // block 12, whose mean would run into the next row.
                if (column / 2 >= width / 16) continue;
                const std::int16_t cb =
                    mean(width * height, width / 2, column / 2, row * chroma_height / height);
                // Blue depends on luma and cb alone, so this checks one chroma plane without
                // needing the other.
                ASSERT_NEAR(thumbnail.GetRGB(thumbnail.RowOfLine(row), column).blue,
                            ColorConversion::BlueFromSamples(luma, cb), 4)
                    << name;
            }
        }
        // The thumbnail call returns the sum of its luma samples. The tolerance equals the number
        // of blocks, which allows each mean to be off by one on average.
        EXPECT_NEAR(luma_sum, expected_sum, width * height / 64);
    }
}

/// The luma of `pixmap` `side` times smaller each way, each sample the mean of those that it stands for: of
/// the lines of its own field where `by_field`, as a reduced interlaced picture keeps its fields apart.
Bytes ShrunkLuma(const PIPixmap& pixmap, int side, bool by_field) {
    const auto luma = [&](int y, int x) {
        const PixelColor color = pixmap.GetRGB(pixmap.RowOfLine(y), x);
        // The weights add up to 1000, so the result stays within 0 to 255.
        return (299 * color.red + 587 * color.green + 114 * color.blue) / 1000;
    };
    Bytes samples;
    for (int y = 0; y < pixmap.GetHeight() / side; ++y) {
        // The first line that the sample stands for, and the step to the next.
        const int top = by_field ? (y & ~1) * side + (y & 1) : y * side;
        const int step = by_field ? 2 : 1;
        for (int x = 0; x < pixmap.GetWidth() / side; ++x) {
            int sum = 0;
            for (int dy = 0; dy < side; ++dy) {
                for (int dx = 0; dx < side; ++dx) sum += luma(top + dy * step, x * side + dx);
            }
            samples.push_back(static_cast<std::uint8_t>(sum / (side * side)));
        }
    }
    return samples;
}

// A reduced picture transforms the lowest frequencies of each block, so it differs from the means of the
// whole frame's squares by what lies between two low-pass filters; an interlaced one keeps its fields apart.
// A frame whose second field is predicted is decoded whole and shrunk.
TEST_F(VideoDecoder, AReducedPictureIsTheWholeFrameSmaller) {
    const auto clip = [](const std::string& name, int width, int height, const std::string& options) {
        return test::ReadFile(
            Clip(name, std::to_string(width) + "x" + std::to_string(height), "-frames:v 1 " + options));
    };
    // The motion type matters only when the second field is a P picture, as intra macroblocks
    // ignore it.
    const auto fields = [](PictureType second) {
        return RandomPictures()
            .Add(PictureType::I, PictureStructure::TopField)
            .Add(second, PictureStructure::BottomField, RandomPictures::kHalvesMotion)
            .Finish();
    };
    struct Case {
        const char* name;
        Bytes stream;
        int width;
        int height;
        bool by_field;
    };
    const Case cases[] = {
        {"progressive", clip("reduced.m2v", 720, 576, ""), 720, 576, false},
        {"field transforms",
         clip("reduced_ildct.m2v", 720, 480, "-vf tinterlace=interleave_top -flags +ildct"), 720, 480, true},
        {"4:2:2", clip("reduced_422.m2v", 352, 288, "-pix_fmt yuv422p"), 352, 288, false},
        {"MPEG-1", clip("reduced.m1v", 200, 120, ""), 200, 120, false},
        {"intra fields", fields(PictureType::I), 96, 128, true},
        {"predicted second field", fields(PictureType::P), 96, 128, false},
    };
    for (const auto& [name, stream, width, height, by_field] : cases) {
        WinPIPixmap whole(width, height, 24);
        ASSERT_EQ(Decode(stream, whole), 0) << name;
        // Each reduction halves both sides, so three of them make 720 x 576 into 90 x 72.
        for (int reduction = 1; reduction <= M2VFrameDecoder::kMostReduction; ++reduction) {
            const int side = 1 << reduction;
            WinPIPixmap reduced(width / side, height / side, 24);
            test::MemoryStream source(stream);
            ASSERT_EQ(decoder_.DecodeReduced(reduced, reduction, &source), 0) << decoder_.GetErrorText();
            const Bytes expected = ShrunkLuma(whole, side, by_field);
            // A side of 1 shrinks nothing and only turns the colours into luma, with the same
            // rounding as on the other side of the comparison.
            const Bytes got = ShrunkLuma(reduced, 1, false);
            ASSERT_EQ(got.size(), expected.size()) << name;
            // 32 dB corresponds to a root mean square error of about 6.4 out of 255.
            EXPECT_GE(test::Psnr(got, expected), 32) << name << ", reduced " << reduction << " times";
        }
    }
    EXPECT_EQ(diagnostics_.Text(), "");
}

TEST_F(VideoDecoder, AReductionLeavesThePictureAtLeastAsLargeAsAskedFor) {
    // For 160 x 128, 720 x 576 can be halved twice to 180 x 144, while 720 x 480 would become 180
    // x 120 and is halved once. With nothing asked for the result is 3, and a wish larger than the
    // picture gives 0. A width of exactly 50 still allows 200 / 4, but 51 doesn't.
    for (const auto& [width, height, least_width, least_height, reduction] :
         {std::tuple(720, 576, 160, 128, 2),
          {720, 480, 160, 128, 1},
          {720, 576, 0, 0, 3},
          {720, 576, 720, 576, 0},
          {720, 576, 1000, 100, 0},
          {200, 120, 50, 30, 2},
          {200, 120, 51, 30, 1}}) {
        EXPECT_EQ(M2VFrameDecoder::ReductionFor(width, height, least_width, least_height), reduction)
            << least_width << " x " << least_height;
    }
}

TEST_F(VideoDecoder, AFieldThumbnailInterpolatesTheOtherField) {
    // The negative height puts the top line into row 0, so the row numbers below are line numbers.
    WinPIPixmap thumbnail(12, -16, 24);
    DecodeThumb(FieldPair().Finish(), thumbnail);
    const auto both = [&](int column) { return thumbnail.G(2, column) + thumbnail.G(4, column); };
    // The four diagonal neighbours weigh an eighth each and the two vertical ones a quarter, which
    // adds up to one. The two terms are truncated separately, so merging the divisions could
    // change the result by one.
    EXPECT_EQ(thumbnail.G(3, 5), (both(4) + both(6)) / 8 + both(5) / 4);
    // The last column has no right neighbour and stands in for it itself.
    EXPECT_EQ(thumbnail.G(3, 11), (both(10) + both(11)) / 8 + both(11) / 4);
    // No line of the top field lies below the last line, so it repeats the one above.
    EXPECT_EQ(thumbnail.GetRGB(15, 5), thumbnail.GetRGB(14, 5));
    // Rules out that the two lines agree only because both are black.
    EXPECT_NE(thumbnail.GetRGB(15, 5), PixelColor{});
}

TEST_F(VideoDecoder, AFrameAfterAFirstFieldIsDecodedAsAFrame) {
    const Bytes stream = RandomPictures()
                             .Add(PictureType::I, PictureStructure::TopField)
                             .Add(PictureType::I, PictureStructure::Frame)
                             .Finish();
    // Searching from the end finds the start code of the second picture, the frame. Decoding from
    // there passes the lone field by, although the sequence header lies before that position.
    const auto frame_picture =
        std::ranges::find_end(stream, test::FromHex("00000100")).begin() - stream.begin();
    WinPIPixmap after_field(96, 128, 32);
    WinPIPixmap frame_alone(96, 128, 32);
    ASSERT_EQ(Decode(stream, after_field), 0) << decoder_.GetErrorText();
    EXPECT_EQ(diagnostics_.Text(), "odd number of field pictures\n");
    ASSERT_EQ(Decode(stream, frame_alone, frame_picture), 0) << decoder_.GetErrorText();
    EXPECT_EQ(after_field.ExportFlat(), frame_alone.ExportFlat());
}

TEST_F(VideoDecoder, RefusesWhatIsNoIntraPictureAndLeavesThePixmap) {
    const Bytes clip = SmallMovingClip();
    const auto last_picture = std::ranges::find_end(clip, test::FromHex("00000100")).begin() - clip.begin();
    const auto with_extension = [](ExtensionId id) {
        test::HandMadeStream stream(Syntax::Mpeg2, 32, 32);
        stream.StartPicture({});
        PutStartCode(stream.bits, start_code::kExtension);
        stream.bits.PutBits(static_cast<std::uint32_t>(id), 4);
        return stream.Finish();
    };
    const auto picture_of = [](const test::PictureCoding& coding) {
        test::HandMadeStream stream(Syntax::Mpeg2, 32, 32);
        stream.StartPicture(coding);
        return stream.Finish();
    };
    Bytes no_chroma_format = picture_of({});
    // In the second byte after the start code of the sequence extension, the bits 0x06 hold the
    // chroma format. Clearing them leaves the reserved value 0.
    std::ranges::search(no_chroma_format, test::FromHex("000001B5")).end()[1] &= ~0x06;
    const std::tuple<Bytes, std::int64_t, const char*> cases[] = {
        {{}, 0, "Unable to recognize stream type\n"},
        {test::FromHex("47 000001B3"), 0, "Decoder currently does not parse transport streams\n"},
        {test::FromHex("000001B8 00080040"), 0, "Unexpected startcode in system layer."},
        {test::FromHex("000001E0 0005 FF10 000000"), 0, "Error in packet header."},
        {test::FromHex("000001E0 0009 0F 00000100 000FFFF8"), 0, "No sequence header with a picture size."},
        {test::FromHex("000001B3 FFFFFF13 FFFFE018 000001B5 148BE001 0000 00000100 000FFFF8"), 0,
         "The picture is too large."},
        {clip, last_picture, "The picture at the position is not intra coded."},
        {clip, last_picture + 4, "No picture follows the position."},
        {with_extension(ExtensionId::PictureTemporalScalable), 0, "temporal scalability not supported\n"},
        {with_extension(ExtensionId::PictureSpatialScalable), 0, "Couldn;t open YUV file for reading."},
        {no_chroma_format, 0, "Reserved chroma format."},
        {picture_of({.structure = PictureStructure::Reserved}), 0, "Reserved picture structure."},
        {picture_of({.type = PictureType::D}), 0, "Reserved picture type."},
        {picture_of({.type = PictureType{0}}), 0, "Reserved picture type."},
    };
    // Random contents make any write to the pixmap show up in the comparison at the end, and one
    // pixmap serves for all cases.
    WinPIPixmap pixmap(8, 8, 32, test::RandomBytes(256));
    const Bytes before = pixmap.ExportFlat();
    for (const auto& [stream, position, message] : cases) {
        EXPECT_EQ(Decode(stream, pixmap, position), -1);
        // The texts are compared in full, so a stream that is refused for another reason than
        // intended fails here.
        EXPECT_EQ(decoder_.GetErrorText(), message);
        EXPECT_THROW(DecodeThumb(stream, pixmap, position), simple_exception);
    }
    EXPECT_THROW(DecodeThumb(test::ReadFile(Clip("wide.m2v", "1296x32", "-frames:v 1")), pixmap),
                 std::out_of_range);
    EXPECT_EQ(pixmap.ExportFlat(), before);
}

TEST_F(VideoDecoder, ALostSliceIsBlackAndTheOthersStay) {
    Bytes clip = SmallMovingClip();
    WinPIPixmap whole(64, 48, 24);
    ASSERT_EQ(Decode(clip, whole), 0);
    WinPIPixmap whole_thumbnail(8, 6, 24);
    DecodeThumb(clip, whole_thumbnail);

    const Bytes no_address_increment = test::FromHex("10 00 10");
    // Overwrites bytes behind the first start code of a second slice, which is in the first
    // picture, and keeps the length so that all else stays in place.
    std::ranges::copy(no_address_increment, std::ranges::search(clip, test::FromHex("00000102")).end());
    WinPIPixmap damaged(64, 48, 24);
    ASSERT_EQ(Decode(clip, damaged), 0);
    EXPECT_THAT(diagnostics_.Text(), testing::HasSubstr("start_of_slice(): MBAinc unsuccessful\n"));
    for (int row = 0; row < 48; ++row)
        EXPECT_EQ(damaged.GetRGB(row, 40), row / 16 == 1 ? PixelColor{} : whole.GetRGB(row, 40));

    // Nothing of the earlier thumbnail remains where the slice was lost, and nothing moves.
    WinPIPixmap damaged_thumbnail(8, 6, 24);
    DecodeThumb(clip, damaged_thumbnail);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            const std::int32_t line = damaged_thumbnail.RowOfLine(row);
            const PixelColor intact = whole_thumbnail.GetRGB(line, column);
            // A slice of 16 lines makes two rows of the thumbnail, so the second slice is rows 2
            // and 3.
            if (row / 2 == 1) {
                EXPECT_NE(damaged_thumbnail.GetRGB(line, column), intact) << row << ' ' << column;
            } else {
                EXPECT_EQ(damaged_thumbnail.GetRGB(line, column), intact) << row << ' ' << column;
            }
        }
    }
}

TEST_F(VideoDecoder, APredictionFromOutsideThePictureLosesItsSlice) {
    test::HandMadeStream stream(Syntax::Mpeg2, 16, 32);
    stream.StartPicture({});
    for (const int row : {0, 1}) {
        stream.StartSlice(row, 1);
        PutFlatMacroblock(stream.bits, row == 0 ? 200 : 100);
    }
    // Each slice copies the macroblock above its own, which the first does not have.
    stream.StartPicture({.type = PictureType::P});
    for (const int row : {0, 1}) {
        stream.StartSlice(row, 1);
        PutCode(stream.bits, kAddressIncrementCodes[0]);
        PutCode(stream.bits, "001");
        PutCode(stream.bits, kMotionCodes[0]);
        // The first slice points two half samples, one line, upwards and so out of the picture.
        // The second has a zero vector and repeats its own place.
        PutCode(stream.bits, kMotionCodes[row == 0 ? 2 : 0]);
        if (row == 0) stream.bits.PutFlag(true);
    }
    const Bytes planes = test::DecodeWithEngine(stream.Finish());

    // A picture is 16 * 32 luma samples and 16 * 16 of chroma, so each takes 16 * 48 bytes. In the
    // second one the lost slice is black (luma 16), and the other still shows 100.
    Bytes expected(16 * 16, 200);
    expected.resize(16 * 32, 100);
    expected.resize(16 * 48, 128);
    expected.resize(16 * 64, 16);
    expected.resize(16 * 80, 100);
    expected.resize(16 * 96, 128);
    EXPECT_EQ(planes, expected);
    EXPECT_EQ(diagnostics_.Text(), "Invalid motion_vector code (MBA 0, pic 0)\n");
}

TEST_F(VideoDecoder, SurvivesCutAndFlippedStreams) {
    const Bytes originals[] = {SmallMovingClip(), FieldPair().Finish(),
                               test::ReadFile(Clip("small.mpg", "64x48", "-frames:v 3 -bf 1"))};
    std::mt19937 random(1);
    WinPIPixmap pixmap(50, 50, 32);
    for (int round = 0; round < 600; ++round) {
        Bytes stream = originals[round % std::size(originals)];
        // A quarter of the rounds cut the stream, but at least one byte remains, so the remainder
        // by `reach` below never divides by zero.
        if (round % 4 == 0) stream.resize(1 + random() % stream.size());
        // A fifth of the rounds keep the damage within the first 150 bytes, where the headers are.
        const std::size_t reach = round % 5 == 0 ? std::min<std::size_t>(stream.size(), 150) : stream.size();
        for (int flip = 0; flip < 4; ++flip) stream[random() % reach] ^= 1 << random() % 8;

        const bool failed = Decode(stream, pixmap) != 0;
        // As the decoder is used again in each round, this also demands that a success clears the
        // text of an earlier failure.
        EXPECT_EQ(failed, !decoder_.GetErrorText().empty());
        try {
            DecodeThumb(stream, pixmap);
            if (!failed && reach == stream.size()) test::DecodeWithEngine(stream);
        } catch (const simple_exception&) {
        } catch (const std::out_of_range&) {
        }
    }
}

}  // namespace
