#pragma once

#include <optional>

#include "codecs/mpeg_video/syntax.h"

using MpegVideo::PictureStructure;
using MpegVideo::PictureType;

/// What the decoding clock needs to know of a coded picture.
struct PictureTiming {
    PictureType type = PictureType::I;
    PictureStructure structure = PictureStructure::TopField;
    bool top_field_first = false;
    bool repeat_first_field = false;

    bool IsFrame() const { return structure == PictureStructure::Frame; }
};

/// Counts the field periods between successive decoding times, for pictures given in decoding order.
///
/// A B picture is shown as soon as it is decoded; an I or P picture shows the one decoded before it, the
/// anchor. The count is the duration of whichever picture is shown.
class PictureFieldCounter {
public:
    explicit PictureFieldCounter(bool progressive_sequence) : progressive_sequence_(progressive_sequence) {}

    void Reset() { anchor_.reset(); }

    /// The field periods from this picture's decoding time to the next one's.
    int CountFields(const PictureTiming& picture);

private:
    bool progressive_sequence_;
    std::optional<PictureTiming> anchor_;
};
