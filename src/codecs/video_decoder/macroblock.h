#pragma once

#include "codecs/mpeg_video/code_tables.h"
#include "codecs/mpeg_video/frame_store.h"

namespace MpegVideo {

/// In half samples, by `Axis`.
using MotionVector = std::array<int, 2>;

enum class MotionType {
    Frame,      ///< One vector moves the macroblock of a frame picture.
    Field,      ///< One vector for each field that the macroblock has lines of.
    Halves,     ///< One vector for the upper and one for the lower half, in a field picture.
    DualPrime,  ///< One vector, and a small correction, for the mean of both reference fields.
};

struct Prediction {
    MotionVector vector{};
    PictureStructure reference =
        PictureStructure::Frame;  ///< The lines of the reference frame that it reads.
};

/// A macroblock as parsed: all that it takes to reconstruct it.
struct Macroblock {
    bool Has(int flag) const { return (flags & flag) != 0; }

    int column = 0;
    int row = 0;
    int flags = 0;  ///< Of `MacroblockFlag`.
    MotionType motion_type = MotionType::Frame;
    std::array<std::array<Prediction, 2>, 2> predictions{};  ///< By `Direction`, then first and second.
    MotionVector dual_prime_correction{};
    bool field_dct = false;
    std::array<bool, kBlockPlaces.size()> coded{};
    std::array<Block, kBlockPlaces.size()> coefficients{};  ///< Meaningful where `coded`.
};

/// Damage that costs the rest of a slice, but not the picture.
struct SliceFault {
    /// Writes `diagnostic` to the diagnostic output and throws a `SliceFault`.
    [[noreturn]] static void Raise(const char* diagnostic);
    [[noreturn]] static void RaiseBadVector(const Macroblock& macroblock, const FrameGeometry& geometry);
};

}  // namespace MpegVideo
