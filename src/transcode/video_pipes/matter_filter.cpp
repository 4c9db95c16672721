/*
 * Centres each picture in a frame of the target size, or scales it in a dimension where it is not
 * smaller. `Prepare` turns the constructor's sizes into a placement and bands, and `Process`
 * relies on these for the frames it moves; until `Prepare` has run, frames pass through unchanged.
 * `Matte` sends planar pictures to `MattePlanar` and stretches pixmaps itself, and both carry the
 * frame number and count over to the replacement.
 */
#include "transcode/video_pipes/matter_filter.h"

#include <algorithm>
#include <memory>

#include "core/errors/qk_x.h"
#include "pipes/planar_picture.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "platform/encoding/picture_scaler.h"

namespace DidedPipes {
namespace {

// A planar 4:2:0 picture starts on a column of its colour samples: an even one.
constexpr std::int32_t kPlanarColumns = ~1;

PiRect RectOf(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return PiRect(gt::Point<std::int32_t>{x, y}, gt::Size<std::int32_t>(width, height));
}

}  // namespace

MatterFilter::MatterFilter(std::int32_t source_height, std::int32_t source_width, std::int32_t target_height,
                           std::int32_t target_width, int depth)
    : input_(this),
      output_(this),
      source_height_(source_height),
      source_width_(source_width),
      target_height_(target_height),
      target_width_(target_width),
      depth_(depth) {}

MatterFilter::~MatterFilter() = default;

void MatterFilter::Prepare() {
    const std::int32_t dh = target_height_ - source_height_;
    const std::int32_t dw = target_width_ - source_width_;
    // Clears the bands of an earlier call, since only a dimension with a positive difference fills
    // its own below.
    top_band_ = bottom_band_ = left_band_ = right_band_ = {};
    passes_through_ = dh <= 0 && dw <= 0;
    if (passes_through_) return;

    source_ = RectOf(0, 0, source_width_, source_height_);
    // Starting from the whole frame means that a dimension without bands keeps the full extent,
    // and the picture is scaled to it.
    placement_ = RectOf(0, 0, target_width_, target_height_);
    if (dh > 0) {
        // The picture starts on an even row, so that both fields of the frame begin with its own rows.
        const std::int32_t top = (dh / 2) & ~1;
        placement_ = RectOf(placement_.x, top, placement_.width, source_height_);
        top_band_ = RectOf(0, 0, target_width_, top);
        // The bottom band takes what rounding left: for 480 rows in 486, `dh` is 6, its half 3 is
        // rounded down to a `top` of 2, and 4 rows remain below.
        bottom_band_ = RectOf(0, top + source_height_, target_width_, target_height_ - top - source_height_);
    }
    if (dw > 0) {
        // With `dw` at 10, a planar picture starts at column 4 and leaves 6 on the right, while
        // another depth gets 5 and 5.
        const std::int32_t left =
            depth_ == platform::encoding::kPlanarDepth ? (dw / 2) & kPlanarColumns : dw / 2;
        placement_ = RectOf(left, placement_.y, source_width_, placement_.height);
        // The side bands span only the placement's rows, so they do not overlap the top and bottom
        // bands. The rows must therefore be settled before this step.
        left_band_ = RectOf(0, placement_.y, left, placement_.height);
        right_band_ = RectOf(left + source_width_, placement_.y, target_width_ - left - source_width_,
                             placement_.height);
    }
}

std::unique_ptr<PlanarPicture> MatterFilter::MattePlanar(const PlanarPicture& picture) const {
    const PlanarPicture* placed = &picture;
    std::unique_ptr<PlanarPicture> scaled;
    if (picture.GetWidth() != placement_.width || picture.GetHeight() != placement_.height) {
        namespace enc = platform::encoding;
        // The scaler is opened once, for the sizes of the first picture that needs it, and kept
        // for the later ones. The member is mutable because matting is const.
        if (!scaler_) {
            enc::OpenedPictureScaler opened =
                enc::OpenPictureScaler(picture.GetWidth(), picture.GetHeight(), placement_.width,
                                       placement_.height, enc::kPlanarDepth);
            // Checked before the scaler is kept, so a failed opening leaves `scaler_` empty and
            // the next picture tries again.
            if (opened.status != enc::EncodeStatus::Ok)
                QK_X::ThrowQKErr(QK_X::kAssertionCode, "A frame of the video cannot be scaled");
            scaler_ = std::move(opened.scaler);
        }
        scaled = std::make_unique<PlanarPicture>(placement_.width, placement_.height);
        // The scaler only reads the rows that it scales from.
        const auto rows = [](const PlanarPicture& of) {
            auto& writable = const_cast<PlanarPicture&>(of);
            return enc::PictureRows{.top_row = writable.Row(0, 0),
                                    .row_step = of.PlaneWidth(0),
                                    .width = of.GetWidth(),
                                    .height = of.GetHeight(),
                                    .depth = enc::kPlanarDepth,
                                    .chroma_rows = {writable.Row(1, 0), writable.Row(2, 0)},
                                    .chroma_step = of.PlaneWidth(1)};
        };
        if (scaler_->Scale(rows(picture), rows(*scaled)) != enc::EncodeStatus::Ok)
            QK_X::ThrowQKErr(QK_X::kAssertionCode, "A frame of the video cannot be scaled");
        placed = scaled.get();
    }
    // `placed` is either the caller's picture or `scaled`, which has to live until the new picture
    // has been built from its rows.
    return std::make_unique<PlanarPicture>(target_width_, target_height_, placed->GetRows(), placement_.x,
                                           placement_.y);
}

std::unique_ptr<PluginEncoderPUBitmap> MatterFilter::Matte(const PluginEncoderPUBitmap& frame) const {
    if (const PlanarPicture* planar = frame.GetPlanar()) {
        return std::make_unique<PluginEncoderPUBitmap>(MattePlanar(*planar), frame.GetFrameNumber(),
                                                       frame.GetCount());
    }
    const WinPIPixmap* picture = frame.GetPicture();
    if (!picture) QK_X::ThrowQKErr(QK_X::kAssertionCode, "A frame of the video has no picture");
    // A new picture is black, so the bands need no drawing.
    auto matted = std::make_unique<WinPIPixmap>(target_width_, target_height_, depth_);
    // The area read is the source size given to the constructor, not the pixmap's own size.
    matted->StretchBits(*picture, placement_, source_);
    return std::make_unique<PluginEncoderPUBitmap>(std::move(matted), frame.GetFrameNumber(),
                                                   frame.GetCount());
}

// A pixmap is never taken as placed, even at the target size, because only planar pictures arrive
// with their bands already in them.
bool MatterFilter::IsPlaced(const PluginEncoderPUBitmap& frame) const {
    const PlanarPicture* planar = frame.GetPlanar();
    return planar && planar->GetWidth() == target_width_ && planar->GetHeight() == target_height_;
}

std::int64_t MatterFilter::Process(OpenTickler tickler, std::int64_t count) {
    Frames* input = input_.GetConnection();
    Frames* output = output_.GetConnection();
    std::int64_t moved = 0;
    // A count of zero or less must stop here: the loop ends on `moved` being equal to `count`,
    // which it would never reach, so the whole input would be moved.
    if (!input || !output || count <= 0) return moved;
    while (!input->empty()) {
        tickler.Tickle(moved);
        // Cancelling takes effect between frames; those already moved stay in the output and are
        // counted.
        if (tickler.IsCancelled()) break;
        if (!passes_through_ && !IsPlaced(*input->front())) {
            // A frame that cannot be matted stays where it is.
            input->front() = Matte(*input->front());
        }
        // Splicing hands over the front node without copying the frame, and adding it at the end
        // keeps the order.
        output->splice(output->end(), *input, input->begin());
        if (++moved == count) break;
    }
    return moved;
}

}  // namespace DidedPipes
