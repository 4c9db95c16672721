#pragma once

#include <cstdint>
#include <memory>

class PlanarPicture;
class WinPIPixmap;

/// How the plug-in encoder sees one picture. The picture stays its carrier's.
struct PluginPictureDescriptor {
    std::uint32_t* anchor = nullptr;  ///< Set by the encoder while it holds the picture.
    const std::uint8_t* top_row = nullptr;
    std::uint32_t frame_number = 0;
    std::uint32_t count = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits_per_pixel = 0;
    /// Bytes from one row to the one below it: negative for a picture stored bottom row first.
    std::int32_t row_step = 0;
};

/// One picture travelling down a video pipe, with its frame number: a bitmap, or a film's planar picture.
class PluginEncoderPUBitmap {
public:
    PluginEncoderPUBitmap(std::unique_ptr<WinPIPixmap> picture, std::uint32_t frame_number,
                          std::uint32_t count = 1);
    /// The count is always given, so that a null bitmap is not taken for a planar picture.
    PluginEncoderPUBitmap(std::unique_ptr<PlanarPicture> picture, std::uint32_t frame_number,
                          std::uint32_t count);
    PluginEncoderPUBitmap(const PluginEncoderPUBitmap&) = delete;
    PluginEncoderPUBitmap& operator=(const PluginEncoderPUBitmap&) = delete;
    virtual ~PluginEncoderPUBitmap();

    /// Locks the picture and describes it anew; a carrier without a picture throws.
    const PluginPictureDescriptor& MakeDescriptor();
    /// Null until `MakeDescriptor`.
    const PluginPictureDescriptor* GetDescriptor() const { return descriptor_.get(); }

    WinPIPixmap* GetPicture() const { return picture_.get(); }
    /// Null for a bitmap.
    PlanarPicture* GetPlanar() const { return planar_.get(); }
    std::unique_ptr<WinPIPixmap> TakePicture();
    std::unique_ptr<PlanarPicture> TakePlanar();
    std::uint32_t GetFrameNumber() const { return frame_number_; }
    std::uint32_t GetCount() const { return count_; }
    std::uint32_t GetAnchor() const { return anchor_; }
    void SetAnchor(std::uint32_t anchor) { anchor_ = anchor; }

private:
    std::uint32_t anchor_ = 0;
    std::unique_ptr<PluginPictureDescriptor> descriptor_;
    std::uint32_t frame_number_;
    std::uint32_t count_;
    std::unique_ptr<WinPIPixmap> picture_;
    std::unique_ptr<PlanarPicture> planar_;
};
