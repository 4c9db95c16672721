#pragma once

#include "codecs/video_decoder/headers.h"
#include "codecs/video_decoder/macroblock.h"

namespace MpegVideo {

/// Turns the macroblocks of one picture into samples: motion compensation, then the inverse DCT.
class Reconstruction {
public:
    /// The reference frames have the size of `current`, if the picture's type uses them. With a `reduction`,
    /// `current` is `1 << reduction` times smaller each way, and the picture has to be intra coded, as
    /// nothing is predicted at that size.
    Reconstruction(const Headers& headers, FrameStore& current, FrameStore& forward, FrameStore& backward,
                   bool second_field, int reduction = 0);

    /// Raises a `SliceFault` for a vector that points out of the reference frame.
    void Add(const Macroblock& macroblock);

private:
    /// Lines of the current frame that one vector predicts, as wide as a macroblock. In luma samples.
    struct Area {
        PictureStructure lines;
        int top;
        int height;
    };
    enum class Blend { Replace, Average };

    void Predict(const Macroblock& macroblock, Direction direction, Blend blend);
    void PredictDualPrime(const Macroblock& macroblock, const Area& area);
    void PredictArea(const Macroblock& macroblock, const Area& area, Direction direction,
                     const Prediction& prediction, Blend blend);
    FrameStore& Reference(Direction direction, PictureStructure lines);
    void AddBlock(const Macroblock& macroblock, int index);

    const PictureHeader& picture_;
    FrameGeometry geometry_;
    FrameStore& current_;
    FrameStore& forward_;
    FrameStore& backward_;
    bool second_field_;
    int reduction_;
};

}  // namespace MpegVideo
