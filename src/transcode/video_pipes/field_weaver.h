#pragma once

#include <cstdint>
#include <memory>

#include "pipes/filter.h"
#include "pipes/frames.h"
#include "pipes/metadata_pin.h"

namespace DidedPipes {

/// Makes interlaced frames of progressive pictures at twice the frame rate: the top field of each frame is
/// the first picture of a pair, and its bottom field the second, so that motion keeps every picture that
/// was recorded. Each field is filtered vertically (1, 2, 1) ÷ 4 before its rows are taken, so that fine
/// horizontal detail does not flicker between the fields, unless the pictures are fields already. Switched
/// off, frames pass untouched.
/// `Process` counts the frames that it gives.
class FieldWeaverFilter : public FilterSync {
public:
    explicit FieldWeaverFilter(bool weaves) : input_(this), output_(this), weaves_(weaves) {}

    /// Moves up to `count` frames to the output: each made of the first two pictures of the input, or the
    /// input's own frame when it does not weave. A lone picture waits for its pair.
    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;
    /// Once the pictures have ended: a lone last picture makes a frame of its own, both its fields, so that
    /// it is shown too. Answers the frames made, 0 or 1.
    std::int64_t ProcessLastPicture();

    IMetaDataPin<Frames>& GetInput() { return input_; }
    OMetaDataPin<Frames>& GetOutput() { return output_; }
    /// The pictures are the fields of an interlaced source, each drawn whole and scaled, which filtered it:
    /// their rows are taken as they are.
    void TakeFieldsAsTheyAre() { filters_ = false; }
    /// Source pictures that each frame takes.
    int PicturesPerFrame() const { return weaves_ ? 2 : 1; }

private:
    /// The frame whose top field is `first` and whose bottom field is `second`, which may be `first` itself;
    /// a planar frame takes `first`'s picture.
    std::unique_ptr<PluginEncoderPUBitmap> Weave(PluginEncoderPUBitmap& first,
                                                 const PluginEncoderPUBitmap& second) const;

    IMetaDataPin<Frames> input_;
    OMetaDataPin<Frames> output_;
    bool weaves_;
    bool filters_ = true;
    std::uint32_t frames_made_ = 0;
};

}  // namespace DidedPipes
