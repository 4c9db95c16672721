#include "model/menus/values/picture_fit.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/media/frame_sizes.h"

namespace {

constexpr std::int32_t kVideoFrameWidths[] = {frame_size::kFullWidth, frame_size::kCroppedWidth,
                                              frame_size::kHalfWidth};
constexpr std::int32_t kVideoFrameLines[] = {frame_size::kNTSCHeight, frame_size::kPALHeight};

}  // namespace

bool IsVideoFrameSize(PiSize size) {
    return std::ranges::find(kVideoFrameWidths, size.width) != std::end(kVideoFrameWidths) &&
           std::ranges::find(kVideoFrameLines, size.height) != std::end(kVideoFrameLines);
}

PiRect FitMenuPicture(PiSize picture, PiSize frame, double shown_shape) {
    PiRect to(PiPoint{}, frame);
    if (picture.width < 1 || picture.height < 1 || frame.width < 1 || frame.height < 1) return to;
    // A video frame was made for the television picture, and one drawn in the frame's own proportions, as
    // at twice its size, was drawn for its pixels.
    const auto code = [](PiSize size) {
        return static_cast<std::int32_t>(static_cast<double>(size.width) / size.height * 10);
    };
    if (IsVideoFrameSize(picture) || code(picture) == code(frame)) return to;
    // How much wider than tall a pixel of the frame is shown: a square pixel is as wide as a frame pixel
    // is this share of it.
    const double frame_shape = static_cast<double>(frame.width) / frame.height;
    const double pixel_aspect = frame_shape / shown_shape;
    const double picture_shape = static_cast<double>(picture.width) * pixel_aspect / picture.height;
    if (picture_shape <= frame_shape) {
        to.SetSize(
            PiSize(std::min(frame.width, static_cast<std::int32_t>(frame.height * picture_shape + 0.5)),
                   frame.height));
        to.x = (frame.width - to.width) / 2;
    } else {
        to.SetSize(PiSize(frame.width, static_cast<std::int32_t>(frame.width / picture_shape + 0.5)));
        to.y = (frame.height - to.height) / 2;
    }
    return to;
}
