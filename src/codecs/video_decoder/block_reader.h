#pragma once

#include <optional>

#include "codecs/video_decoder/headers.h"

namespace MpegVideo {

/// How much of the intra blocks is wanted.
enum class Detail { Full, DcOnly };

/// Reads the coefficient blocks of one slice and undoes their quantisation. Damage raises a `SliceFault`.
class BlockReader {
public:
    BlockReader(BitReader& bits, const Headers& headers, Detail detail)
        : bits_(bits), headers_(headers), detail_(detail) {}

    void ReadQuantiserScale();
    void ResetDcPredictors() { dc_predictors_ = {}; }

    /// The first coefficient of an intra block is 8 times the block's mean less `kMidLevel`.
    Block ReadIntraBlock(Component component);
    Block ReadNonIntraBlock(Component component);

private:
    struct Kind;
    struct RunLevel {
        int run;
        int level;
    };

    int ReadDcDifference(Component component);
    void ReadCoefficients(const Kind& kind, Component component, Block& block);
    std::optional<RunLevel> ReadRunLevel(const Kind& kind, bool first);
    RunLevel ReadEscape();
    int Dequantised(const Kind& kind, int level, int weight) const;

    BitReader& bits_;
    const Headers& headers_;
    Detail detail_;
    int quantiser_scale_ = 0;  ///< On the scale of MPEG-2, which is twice as fine as that of MPEG-1.
    std::array<int, kComponentCount> dc_predictors_{};
};

}  // namespace MpegVideo
