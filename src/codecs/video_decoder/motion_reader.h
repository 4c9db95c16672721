#pragma once

#include "codecs/video_decoder/headers.h"
#include "codecs/video_decoder/macroblock.h"

namespace MpegVideo {

/// Reads the motion vectors of one slice, each coded against the one before. Damage raises a `SliceFault`.
class MotionReader {
public:
    MotionReader(BitReader& bits, const Headers& headers) : bits_(bits), headers_(headers) {}

    void ResetPredictors() { predictors_ = {}; }

    /// Reads the motion type, where the macroblock's flags call for one.
    MotionType ReadMotionType(const Macroblock& macroblock);

    /// Reads as many vectors as the motion type of `macroblock` has.
    void ReadVectors(Macroblock& macroblock, Direction direction);

    /// Gives a macroblock without vectors of its own the predicted ones, into the picture's own lines.
    void RepeatVectors(Macroblock& macroblock) const;

private:
    MotionType WholeMacroblock() const;
    MotionVector ReadVector(Macroblock& macroblock, Direction direction, MotionVector& predictor);
    int ReadComponent(const Macroblock& macroblock, int f_code, int predicted);
    MotionVector InHalfSamples(MotionVector vector, Direction direction) const;

    BitReader& bits_;
    const Headers& headers_;
    std::array<std::array<MotionVector, 2>, 2> predictors_{};  ///< By `Direction`, then first and second.
};

}  // namespace MpegVideo
