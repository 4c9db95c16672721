/*
 * Carries one picture down a video pipe, as a bitmap or as a planar picture, and builds on demand
 * the descriptor through which an encoder reads a bitmap. The descriptor points at the carrier's
 * own anchor and into the bitmap's pixels, so taking either picture out drops it first.
 */
#include "pipes/plugin_encoder_pu_bitmap.h"

#include "core/errors/qk_x.h"
#include "pipes/planar_picture.h"
#include "pixmap/win_pixmap.h"

PluginEncoderPUBitmap::PluginEncoderPUBitmap(std::unique_ptr<WinPIPixmap> picture, std::uint32_t frame_number,
                                             std::uint32_t count)
    : frame_number_(frame_number), count_(count), picture_(std::move(picture)) {}

PluginEncoderPUBitmap::PluginEncoderPUBitmap(std::unique_ptr<PlanarPicture> picture,
                                             std::uint32_t frame_number, std::uint32_t count)
    : frame_number_(frame_number), count_(count), planar_(std::move(picture)) {}

PluginEncoderPUBitmap::~PluginEncoderPUBitmap() = default;

const PluginPictureDescriptor& PluginEncoderPUBitmap::MakeDescriptor() {
    if (!picture_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // The lock stays on after the return, since `top_row` points straight into the pixels.
    if (!picture_->PixelsLocked()) picture_->LockPixels();
    const std::int32_t row_bytes = picture_->GetRowBytes();
    // `top_row` is the picture's top line in either storage order. With rows of 400 bytes, a
    // bottom-up picture gets a `row_step` of -400.
    auto descriptor = std::make_unique<PluginPictureDescriptor>(PluginPictureDescriptor{
        .anchor = &anchor_,
        .top_row = picture_->GetConstScanLine(picture_->RowOfLine(0)),
        .frame_number = frame_number_,
        .count = count_,
        .width = static_cast<std::uint32_t>(picture_->GetWidth()),
        .height = static_cast<std::uint32_t>(picture_->GetHeight()),
        .bits_per_pixel = static_cast<std::uint32_t>(picture_->GetDepth()),
        .row_step = picture_->TopRowFirst() ? row_bytes : -row_bytes,
    });
    // This frees the previous descriptor, so a reference from an earlier call dangles from here
    // on.
    descriptor_ = std::move(descriptor);
    return *descriptor_;
}

std::unique_ptr<WinPIPixmap> PluginEncoderPUBitmap::TakePicture() {
    descriptor_.reset();
    return std::move(picture_);
}

std::unique_ptr<PlanarPicture> PluginEncoderPUBitmap::TakePlanar() {
    descriptor_.reset();
    return std::move(planar_);
}
