/*
 * Supplies the behaviour that readers share: it checks edit points, counts frames, and draws a
 * source picture into an output picture. Two calls prepare the drawing: KeepPictureShape may
 * record a banded area, then PrepareScaling reads that area and both sizes to choose between
 * untouched, cropped and scaled pictures. ScaleImage only follows the stored choice, so a change
 * of size or shape needs PrepareScaling again before the next picture.
 */
#include "transcode/readers/frame_reader_base.h"

#include <algorithm>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "pixmap/win_pixmap.h"
#include "transcode/video_pipes/picture_fit.h"

namespace DidedPipes {

namespace {
/// Output heights this much shorter than the source, or less, are cropped rather than scaled.
constexpr std::int32_t kCroppedRows = 32;

/// Opaque black, where a picture of 32 bits keeps its alpha in the fourth byte of each pixel.
void FillBlack(WinPIPixmap& picture) {
    const bool locked = picture.PixelsLocked();
    // A lock already held by the caller is left in place; only a lock taken here is released at
    // the end.
    if (!locked) picture.LockPixels();
    const int bytes = picture.GetDepth() / 8;
    for (std::int32_t row = 0; row < picture.GetHeight(); ++row) {
        std::uint8_t* line = picture.GetScanLine(row);
        std::fill_n(line, static_cast<std::size_t>(picture.GetWidth()) * bytes, std::uint8_t{0});
        // Zeroed bytes are already black at other depths, but at 32 bits they would also leave
        // alpha at 0, which is transparent.
        if (bytes != 4) continue;
        for (std::int32_t x = 0; x < picture.GetWidth(); ++x) line[x * 4 + 3] = 255;
    }
    if (!locked) picture.UnlockPixels();
}
}  // namespace

FrameReaderFilterSyncBase::FrameReaderFilterSyncBase() : output_(this) {}

void FrameReaderFilterSyncBase::SetSource(rt_stream*) {
    ThrowUnimplemented("reading frames from a byte stream");
}

void FrameReaderFilterSyncBase::SetEditStart(const Seconds& start) {
    // Written as a negated range test so that a NaN, which fails each comparison, is refused too.
    if (!(source_start_ <= start && start < source_end_)) QK_X::ThrowDVDErr(msg::kEditPointOutsideSourceCode);
    edit_start_ = start;
}

void FrameReaderFilterSyncBase::SetEditEnd(const Seconds& end) {
    if (!(source_start_ < end && end <= source_end_)) QK_X::ThrowDVDErr(msg::kEditPointOutsideSourceCode);
    edit_end_ = end;
}

std::uint32_t FrameReaderFilterSyncBase::GetFramesInEdit() const {
    // Adding 0.5 before the cast rounds to the nearest frame: 1.0 to 3.5 seconds at 29.97 gives
    // 74.925, hence 75 rather than 74.
    return static_cast<std::uint32_t>((edit_end_ - edit_start_) * capture_rate_ + 0.5);
}

void FrameReaderFilterSyncBase::KeepPictureShape(double picture_aspect, double output_aspect) {
    // Forgets an earlier area first, so the early returns below leave the picture filling the
    // output.
    picture_area_.reset();
    if (picture_aspect <= 0 || output_aspect <= 0 || output_width_ <= 0 || output_height_ <= 0) return;
    const PiSize output(output_width_, output_height_);
    const PiSize fitted = FittedPictureSize(output, output_aspect, picture_aspect);
    if (fitted == output) return;
    // Bands of an even size, as a picture's chroma rows and columns come in pairs.
    const PiPoint corner{((output.width - fitted.width) / 2) & ~1,
                         ((output.height - fitted.height) / 2) & ~1};
    picture_area_ = PiRect(corner, fitted);
    identity_ = false;
}

void FrameReaderFilterSyncBase::PrepareScaling() {
    // Equal sizes are not enough when a picture area is set, because the bands still have to be
    // drawn.
    if (!picture_area_ && output_height_ == source_height_ && output_width_ == source_width_) {
        identity_ = true;
        return;
    }
    identity_ = false;
    crop_ = CropsRows(source_height_, output_height_);
    // With 486 source rows and 480 output rows, half of the 6 spare rows is 3, made even as 2, so
    // rows 2 up to but not including 482 are kept.
    crop_first_row_ = ((source_height_ - output_height_) / 2) & ~1;
    crop_end_row_ = crop_first_row_ + output_height_;
}

bool FrameReaderFilterSyncBase::CropsRows(std::int32_t source_rows, std::int32_t output_rows) {
    return output_rows < source_rows && source_rows - output_rows < kCroppedRows;
}

void FrameReaderFilterSyncBase::ScaleImage(const WinPIPixmap& source, WinPIPixmap& destination) const {
    // Rectangles are left, top, right, bottom.
    const PiRect from = crop_ ? PiRect{0, crop_first_row_, source.GetWidth(), crop_end_row_}
                              : PiRect{0, 0, source.GetWidth(), source.GetHeight()};
    PiRect to{0, 0, destination.GetWidth(), destination.GetHeight()};
    if (picture_area_) {
        // The stretch below writes only inside the picture area, so the bands must be blackened
        // beforehand.
        FillBlack(destination);
        to = PiRect{picture_area_->x, picture_area_->y, picture_area_->x + picture_area_->width,
                    picture_area_->y + picture_area_->height};
    }
    if (auto* drawn = InBitmapStorage(&destination)) {
        drawn->StretchBitsInterpolated(source, to, from, PIPixmap::PITransferMode::Copy,
                                       InterpolationQuality::HighQualityBicubic);
    } else {
        destination.StretchBits(source, to, from, PIPixmap::PITransferMode::Copy);
    }
}

}  // namespace DidedPipes
