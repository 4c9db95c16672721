#include "transcode/video_pipes/picture_fit.h"

#include <algorithm>

namespace DidedPipes {
namespace {

/// A picture that fills all but this share of the frame one way fills it.
constexpr double kFillTolerance = 0.02;
/// The smallest extent that keeps a line of each field.
constexpr std::int32_t kLeastExtent = 2;

std::int32_t Fitted(std::int32_t frame, double share) {
    const double fitted = std::min(1.0, share) * frame;
    if (fitted >= frame * (1 - kFillTolerance)) return frame;
    return std::max(kLeastExtent, static_cast<std::int32_t>(fitted) & ~1);
}

}  // namespace

PiSize FittedPictureSize(PiSize frame, double frame_aspect, double picture_aspect) {
    return PiSize(Fitted(frame.width, picture_aspect / frame_aspect),
                  Fitted(frame.height, frame_aspect / picture_aspect));
}

}  // namespace DidedPipes
