/*
 * Turns the coded motion data of a slice into predictions on a macroblock. `ReadVectors` goes by
 * the motion type already stored in the macroblock, so `ReadMotionType` has to come first. Each
 * component is read as a difference from a predictor, which the result then replaces. The
 * predictors outlast the macroblock, so a wrong or missed read shifts the vectors that follow
 * until the predictors are reset.
 */
#include "codecs/video_decoder/motion_reader.h"

#include "codecs/video_decoder/code_lookup.h"

namespace MpegVideo {
namespace {

/// By motion type code, from 1.
constexpr std::array kFrameMotionTypes = {MotionType::Field, MotionType::Frame, MotionType::DualPrime};
constexpr std::array kFieldMotionTypes = {MotionType::Field, MotionType::Halves, MotionType::DualPrime};

int ReadDualPrimeCorrection(BitReader& bits) {
    if (!bits.GetFlag()) return 0;
    return bits.GetFlag() ? -1 : 1;
}

}  // namespace

MotionType MotionReader::WholeMacroblock() const {
    return headers_.picture.IsField() ? MotionType::Field : MotionType::Frame;
}

MotionType MotionReader::ReadMotionType(const Macroblock& macroblock) {
    const PictureHeader& picture = headers_.picture;
    // No code is in the stream in these cases, and reading one would put all later reads out of
    // step.
    if (!macroblock.Has(kMotionForward | kMotionBackward) ||
        (!picture.IsField() && picture.frame_pred_frame_dct))
        return WholeMacroblock();

    const int code = bits_.GetInt(2);
    if (code == 0) SliceFault::Raise("invalid motion_type\n");
    return (picture.IsField() ? kFieldMotionTypes : kFrameMotionTypes)[code - 1];
}

void MotionReader::ReadVectors(Macroblock& macroblock, Direction direction) {
    const MotionType type = macroblock.motion_type;
    const bool selects_field = type == MotionType::Field || type == MotionType::Halves;
    // Two vectors are read for `Field` in a frame picture and for `Halves`. `Field` in a field
    // picture covers the whole macroblock and has one.
    const int count = selects_field && type != WholeMacroblock() ? 2 : 1;

    auto& predictors = predictors_[direction];
    for (int i = 0; i < count; ++i) {
        Prediction& prediction = macroblock.predictions[direction][i];
        prediction.reference = PictureStructure::Frame;
        if (selects_field)
            prediction.reference =
                bits_.GetFlag() ? PictureStructure::BottomField : PictureStructure::TopField;
        prediction.vector = InHalfSamples(ReadVector(macroblock, direction, predictors[i]), direction);
    }
    // The second predictor follows a lone vector, so that a later macroblock with two vectors
    // finds both up to date.
    if (count == 1) predictors[1] = predictors[0];
}

void MotionReader::RepeatVectors(Macroblock& macroblock) const {
    macroblock.motion_type = WholeMacroblock();
    for (const Direction direction : {kForward, kBackward}) {
        macroblock.predictions[direction][0] = {InHalfSamples(predictors_[direction][0], direction),
                                                headers_.picture.structure};
    }
}

MotionVector MotionReader::ReadVector(Macroblock& macroblock, Direction direction, MotionVector& predictor) {
    // The predictors of a frame picture count lines of the frame, also when the vector counts those of a
    // field.
    const bool field_in_frame = !headers_.picture.IsField() && macroblock.motion_type != MotionType::Frame;

    MotionVector vector;
    for (const Axis axis : {kHorizontal, kVertical}) {
        // A frame predictor of 10 lines is 5 in a field. With a difference of 2 the vector becomes
        // 7, and 14 is stored.
        const int shift = field_in_frame && axis == kVertical;
        vector[axis] =
            ReadComponent(macroblock, headers_.picture.f_code[direction][axis], predictor[axis] >> shift);
        predictor[axis] = vector[axis] << shift;
        if (macroblock.motion_type == MotionType::DualPrime)
            macroblock.dual_prime_correction[axis] = ReadDualPrimeCorrection(bits_);
    }
    return vector;
}

int MotionReader::ReadComponent(const Macroblock& macroblock, int f_code, int predicted) {
    static const CodeLookup motion_codes(kMotionCodes);
    const std::optional<int> code = motion_codes.Read(bits_);
    // An `f_code` of 0 would make the shifts below negative.
    if (!code || f_code == 0) SliceFault::RaiseBadVector(macroblock, headers_.sequence.Geometry());
    if (*code == 0) return predicted;

    const int residual_size = f_code - 1;
    const bool negative = bits_.GetFlag();
    // With `f_code` 2, code 3 and residual 1, the step is (2 << 1) + 1 + 1 = 6.
    const int step = ((*code - 1) << residual_size) + bits_.GetInt(residual_size) + 1;

    // The sum wraps around within -limit ... limit - 1.
    const int limit = 16 << residual_size;
    // With a limit of 32, 30 + 6 wraps to -28.
    return ((predicted + (negative ? -step : step) + limit) & (2 * limit - 1)) - limit;
}

MotionVector MotionReader::InHalfSamples(MotionVector vector, Direction direction) const {
    // Only the result is scaled. The predictors stay in the units of the stream.
    const int scale = headers_.picture.full_pel[direction] ? 2 : 1;
    return {vector[kHorizontal] * scale, vector[kVertical] * scale};
}

}  // namespace MpegVideo
