#include "transcode/readers/frame_reader_base.h"

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "pixmap/win_gdi_pixmap.h"
#include "pixmap/win_pixmap.h"

namespace DidedPipes {

namespace {
/// Output heights this much shorter than the source, or less, are cropped rather than scaled.
constexpr std::int32_t kCroppedRows = 32;
}  // namespace

FrameReaderFilterSyncBase::FrameReaderFilterSyncBase() : output_(this) {}

void FrameReaderFilterSyncBase::SetSource(rt_stream*) {
    ThrowUnimplemented("reading frames from a byte stream");
}

void FrameReaderFilterSyncBase::SetEditStart(const Seconds& start) {
    if (!(source_start_ <= start && start < source_end_)) QK_X::ThrowDVDErr(msg::kEditPointOutsideSourceCode);
    edit_start_ = start;
}

void FrameReaderFilterSyncBase::SetEditEnd(const Seconds& end) {
    if (!(source_start_ < end && end <= source_end_)) QK_X::ThrowDVDErr(msg::kEditPointOutsideSourceCode);
    edit_end_ = end;
}

std::uint32_t FrameReaderFilterSyncBase::GetFramesInEdit() const {
    return static_cast<std::uint32_t>((edit_end_ - edit_start_) * capture_rate_ + 0.5);
}

void FrameReaderFilterSyncBase::PrepareScaling() {
    if (output_height_ == source_height_ && output_width_ == source_width_) {
        identity_ = true;
        return;
    }
    identity_ = false;
    crop_ = output_height_ < source_height_ && source_height_ - output_height_ < kCroppedRows;
    crop_first_row_ = ((source_height_ - output_height_) / 2) & ~1;
    crop_end_row_ = crop_first_row_ + output_height_;
}

void FrameReaderFilterSyncBase::ScaleImage(const WinPIPixmap& source, WinPIPixmap& destination) const {
    // Rectangles are left, top, right, bottom.
    const PiRect from = crop_ ? PiRect{0, crop_first_row_, source.GetWidth(), crop_end_row_}
                              : PiRect{0, 0, source.GetWidth(), source.GetHeight()};
    const PiRect to{0, 0, destination.GetWidth(), destination.GetHeight()};
    if (auto* drawn = dynamic_cast<WinGDIPIPixmap*>(&destination)) {
        drawn->StretchBitsInterpolated(source, to, from, PIPixmap::PITransferMode::Copy,
                                       InterpolationQuality::HighQualityBicubic);
    } else {
        destination.StretchBits(source, to, from, PIPixmap::PITransferMode::Copy);
    }
}

}  // namespace DidedPipes
