/*
 * Turns the variable-length codes of a slice into blocks of dequantised coefficients, stored row
 * by row. An intra block takes its first coefficient from a running predictor per component and
 * the rest from pairs of run and level; a non-intra block consists of pairs alone. The quantiser
 * scale and the predictors last from block to block, so the caller has to read the scale before
 * the first block and reset the predictors where the syntax demands it.
 */
#include "codecs/video_decoder/block_reader.h"

#include <cstdlib>
#include <numeric>

#include "codecs/video_decoder/code_lookup.h"
#include "codecs/video_decoder/macroblock.h"

namespace MpegVideo {
namespace {

constexpr int kLowestCoefficient = -2048;
constexpr int kHighestCoefficient = 2047;

/// A non-intra block cannot be empty, so its first coefficient borrows the first bit of the end code.
constexpr Code kFirstLevelOne = "1";

const CodeLookup& CoefficientLookup(int format) {
    static const CodeLookup lookups[] = {
        CodeLookup(kCoefficientCodes, [](const CoefficientCode& pair) { return pair.by_format[0]; }),
        CodeLookup(kCoefficientCodes, [](const CoefficientCode& pair) { return pair.by_format[1]; }),
    };
    return lookups[format];
}

int Saturated(int coefficient) { return std::clamp(coefficient, kLowestCoefficient, kHighestCoefficient); }

int GetSigned(BitReader& bits, int count) {
    const int value = bits.GetInt(count);
    // Two's complement of `count` bits: with 12, the value 4095 has its top bit set and becomes
    // 4095 - 4096 = -1.
    return value >> (count - 1) ? value - (1 << count) : value;
}

/// An odd sum keeps the results of the inverse DCT away from halves, which decoders would round differently.
void ControlMismatch(Block& block) {
    if (std::accumulate(block.begin(), block.end(), 0) % 2 == 0) block.back() ^= 1;
}

}  // namespace

struct BlockReader::Kind {
    bool intra;
    const char* invalid_code;
    const char* out_of_bounds;
};

void BlockReader::ReadQuantiserScale() {
    const int code = bits_.GetInt(5);
    quantiser_scale_ = headers_.picture.non_linear_quantiser ? kNonLinearQuantiserScale[code] : 2 * code;
}

Block BlockReader::ReadIntraBlock(Component component) {
    static constexpr Kind kMpeg1 = {true, "invalid Huffman code in Decode_MPEG1_Intra_Block()\n",
                                    "DCT coeff index (i) out of bounds (intra)\n"};
    static constexpr Kind kMpeg2 = {true, "invalid Huffman code in Decode_MPEG2_Intra_Block()\n",
                                    "DCT coeff index (i) out of bounds (intra2)\n"};
    int& predictor = dc_predictors_[component];
    // The sum is limited before it is kept, so damaged differences cannot pile up beyond the range
    // of a coefficient.
    predictor = Saturated(predictor + ReadDcDifference(component));

    Block block{};
    // Brings each precision to the same scale: at 0 a predictor of 50 becomes 400, at 3 it stays
    // 50.
    block[0] = static_cast<std::int16_t>(Saturated(predictor << (3 - headers_.picture.intra_dc_precision)));
    // A D picture codes nothing after the first coefficient, not even an end code.
    if (headers_.picture.type != PictureType::D)
        ReadCoefficients(headers_.IsMpeg2() ? kMpeg2 : kMpeg1, component, block);
    return block;
}

Block BlockReader::ReadNonIntraBlock(Component component) {
    static constexpr Kind kMpeg1 = {false, "invalid Huffman code in Decode_MPEG1_Non_Intra_Block()\n",
                                    "DCT coeff index (i) out of bounds (inter)\n"};
    static constexpr Kind kMpeg2 = {false, "invalid Huffman code in Decode_MPEG2_Non_Intra_Block()\n",
                                    "DCT coeff index (i) out of bounds (inter2)\n"};
    Block block{};
    ReadCoefficients(headers_.IsMpeg2() ? kMpeg2 : kMpeg1, component, block);
    return block;
}

int BlockReader::ReadDcDifference(Component component) {
    static const CodeLookup luma_sizes(kLumaDcSizeCodes);
    static const CodeLookup chroma_sizes(kChromaDcSizeCodes);

    // Any bits begin with a code of these tables.
    const int size = (component == kLuma ? luma_sizes : chroma_sizes).Read(bits_).value();
    const int value = bits_.GetInt(size);
    // The upper half of the values stands for itself, the lower half for negatives: of size 3, 5
    // stays 5 and 2 becomes 2 - 7 = -5. Size 0 gives 0.
    return 2 * value >= 1 << size ? value : value - ((1 << size) - 1);
}

void BlockReader::ReadCoefficients(const Kind& kind, Component component, Block& block) {
    const bool has_own_matrices =
        component != kLuma && headers_.sequence.chroma_format != ChromaFormat::Yuv420;
    const QuantiserMatrices& matrices = has_own_matrices ? headers_.chroma_matrices : headers_.luma_matrices;
    const QuantiserMatrix& weights = kind.intra ? matrices.intra : matrices.non_intra;
    const Scan& scan = headers_.picture.alternate_scan ? kAlternateScan : kZigZagScan;

    // `index` counts in scan order, and a run passes over that many zero coefficients: from 1, a
    // run of 2 stores at 3, and the loop goes on at 4.
    for (int index = kind.intra ? 1 : 0; const auto pair = ReadRunLevel(kind, index == 0); ++index) {
        index += pair->run;
        if (index >= kBlockArea) SliceFault::Raise(kind.out_of_bounds);
        // The codes still have to be read, as nothing else tells where the next block begins.
        if (detail_ == Detail::DcOnly) continue;
        block[scan[index]] = static_cast<std::int16_t>(Dequantised(kind, pair->level, weights[scan[index]]));
    }
    // MPEG-1 makes each nonzero coefficient odd in `Dequantised` instead.
    if (headers_.IsMpeg2() && detail_ == Detail::Full) ControlMismatch(block);
}

/// Nothing at the end of the block.
std::optional<BlockReader::RunLevel> BlockReader::ReadRunLevel(const Kind& kind, bool first) {
    const auto with_sign = [this](int run, int level) {
        return RunLevel{run, bits_.GetFlag() ? -level : level};
    };
    const int format = kind.intra ? headers_.picture.intra_vlc_format : 0;

    if (first && bits_.Accept(kFirstLevelOne)) return with_sign(0, 1);
    if (const auto row = CoefficientLookup(format).Read(bits_))
        return with_sign(kCoefficientCodes[*row].run, kCoefficientCodes[*row].level);
    if (bits_.Accept(kEndOfBlock[format])) return std::nullopt;
    if (bits_.Accept(kCoefficientEscape)) return ReadEscape();
    SliceFault::Raise(kind.invalid_code);
}

BlockReader::RunLevel BlockReader::ReadEscape() {
    const int run = bits_.GetInt(6);
    if (headers_.IsMpeg2()) {
        const int level = GetSigned(bits_, 12);
        if (level == 0 || level == kLowestCoefficient)
            SliceFault::Raise("invalid escape in Decode_MPEG2_Intra_Block()\n");
        return {run, level};
    }
    // One byte holds a small level, 200 meaning -56. Two of its values announce a second byte for
    // larger levels, where 100 after `kLongNegativeLevel` means 100 - 256 = -156.
    switch (const int byte = bits_.GetInt(8)) {
        case kLongPositiveLevel: return {run, bits_.GetInt(8)};
        case kLongNegativeLevel: return {run, bits_.GetInt(8) - 256};
        default: return {run, static_cast<std::int8_t>(byte)};
    }
}

int BlockReader::Dequantised(const Kind& kind, int level, int weight) const {
    // Working on the magnitude makes the shift round toward zero for both signs. A non-intra level
    // of 1 with scale 16 and weight 16 gives 3 * 16 * 16 >> 5 = 24.
    int magnitude = (2 * std::abs(level) + !kind.intra) * quantiser_scale_ * weight >> 5;
    // Moves even magnitudes one toward zero, 24 to 23, and keeps odd ones. Zero is left out, as it
    // would become -1.
    if (!headers_.IsMpeg2() && magnitude != 0) magnitude = (magnitude - 1) | 1;
    return Saturated(level < 0 ? -magnitude : magnitude);
}

}  // namespace MpegVideo
