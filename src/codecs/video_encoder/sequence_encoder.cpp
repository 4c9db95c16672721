/*
 * Encodes one frame as a complete intra-coded stream: sequence headers, picture headers, one slice
 * to each row of macroblocks, and the end code. A block passes through level shift, DCT and
 * quantiser, and its DC is then sent as a difference from the block before it of the same
 * component. The slice writer carries the quantiser code and the DC predictors from one macroblock
 * to the next, so the calls must follow stream order.
 */
#include "codecs/video_encoder/sequence_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <utility>

#include "codecs/mpeg_video/block_tables.h"
#include "codecs/mpeg_video/dct.h"
#include "codecs/video_encoder/code_writer.h"
#include "codecs/video_encoder/header_writer.h"

namespace MpegVideo {
namespace {

/// The block at (`x`, `y`), less the flat prediction.
Block Differences(const Plane& plane, int x, int y) {
    Block block;
    for (int i = 0; i < kBlockArea; ++i)
        block[i] = static_cast<std::int16_t>(plane.Row(y + i / kBlockSize)[x + i % kBlockSize] - kMidLevel);
    return block;
}

/// AC levels round up from five eighths of a step, which saves bits on the smallest of them.
Block Quantised(const Block& coefficients, const EncoderParameters& parameters) {
    // The DC has a fixed step that ignores the matrix and the quantiser, and rounds to nearest: 20
    // gives (20 + 4) / 8 = 3.
    constexpr int kDcStep = 8;
    // The code must be at least 1, since the scale is a divisor below.
    const int scale = 2 * parameters.quantiser_scale_code;
    // Three eighths of the step of 2 * scale. With code 4 the scale is 8, the bias 6 and the step
    // 16, so a weighted value of 10 gives level 1 and 9 gives 0.
    const int bias = (3 * scale + 2) >> 2;

    Block levels;
    for (int i = 0; i < kBlockArea; ++i) {
        const int magnitude = std::abs(coefficients[i]);
        const int weight = kDefaultIntraMatrix[i];
        const int weighted = (32 * magnitude + weight / 2) / weight;
        const int level = i == 0 ? (magnitude + kDcStep / 2) / kDcStep
                                 : std::min((weighted + bias) / (2 * scale), LargestLevel(parameters.syntax));
        // The sign returns only after rounding, which keeps positive and negative coefficients
        // symmetric.
        levels[i] = static_cast<std::int16_t>(coefficients[i] < 0 ? -level : level);
    }
    return levels;
}

/// Writes a frame as one slice to each row of macroblocks.
class SliceWriter {
public:
    // Keeps references, so the three arguments must outlive the writer. Block positions come from
    // the geometry of the parameters, and the frame's planes must be laid out to match it.
    SliceWriter(BitWriter& bits, const FrameStore& frame, const EncoderParameters& parameters)
        : bits_(bits), frame_(frame), parameters_(parameters), geometry_(parameters.Geometry()) {}

    void PutSlices() {
        for (int row = 0; row < geometry_.macroblocks_down; ++row) {
            PutSliceHeader(row);
            for (int column = 0; column < geometry_.macroblocks_across; ++column) PutMacroblock(column, row);
        }
    }

private:
    void PutSliceHeader(int row) {
        PutStartCode(bits_, start_code::kFirstSlice + row);
        bits_.PutBits(quantiser_scale_code_, 5);
        bits_.PutFlag(false);  // extra_bit_slice
        // A decoder resets its predictors at each slice. Zero is the right start here because the
        // mid level has already been taken from the samples.
        dc_predictors_ = {};
    }

    void PutMacroblock(int column, int row) {
        // An increment of 1: an intra-coded picture may skip no macroblock.
        PutCode(bits_, kAddressIncrementCodes.front());
        PutTypeAndQuantiser();
        for (const BlockPlace& place : std::span(kBlockPlaces).first(geometry_.BlocksPerMacroblock())) {
            // With 16 luma samples to a macroblock, column 3 and a place in block column 1 give x
            // = 3 * 16 + 8 = 56.
            PutBlock(place.component,
                     column * geometry_.MacroblockWidth(place.component) + place.column * kBlockSize,
                     row * geometry_.MacroblockHeight(place.component) + place.row * kBlockSize);
        }
    }

    void PutTypeAndQuantiser() {
        // The quantiser is sent only when it changes. With code 4, the first slice header says 1,
        // its first macroblock switches to 4, and later slice headers say 4 from the start.
        if (quantiser_scale_code_ == parameters_.quantiser_scale_code)
            return PutCode(bits_, kPlainIntraType.code);
        quantiser_scale_code_ = parameters_.quantiser_scale_code;
        PutCode(bits_, kQuantIntraType.code);
        bits_.PutBits(quantiser_scale_code_, 5);
    }

    void PutBlock(Component component, int x, int y) {
        const Block levels = Quantised(ForwardDct(Differences(frame_[component], x, y)), parameters_);
        // Stores the new level as the predictor and returns the old one. DC levels of 50 and then
        // 47 at the start of a slice are sent as 50 and -3.
        const int predicted = std::exchange(dc_predictors_[component], levels[0]);
        PutDcDifference(bits_, parameters_.syntax, component, levels[0] - predicted);
        PutAcCoefficients(bits_, parameters_.syntax, levels);
    }

    BitWriter& bits_;
    const FrameStore& frame_;
    const EncoderParameters& parameters_;
    FrameGeometry geometry_;
    int quantiser_scale_code_ = 1;
    std::array<int, kComponentCount> dc_predictors_{};
};

}  // namespace

std::vector<std::uint8_t> EncodeSequence(const FrameStore& frame, const EncoderParameters& parameters) {
    BitWriter bits;
    PutSequenceHeaders(bits, parameters);
    PutPictureHeaders(bits, parameters);
    SliceWriter(bits, frame, parameters).PutSlices();
    PutStartCode(bits, start_code::kSequenceEnd);
    return bits.TakeBytes();
}

}  // namespace MpegVideo
