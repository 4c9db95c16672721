#pragma once

#include <vector>

#include "sessions/estreams/subpicture/run_length.h"
#include "sessions/estreams/subpicture/single_unit_stream.h"

namespace Stream {
class SPUParamsEditor;
}

/// One DVD subpicture unit, which the stream encodes itself from a picture and its parameters.
///
/// The source picture and its coded pixels belong to the stream object; a clone starts from the stored unit.
class SPUStream : public SingleUnitStream {
public:
    using SingleUnitStream::SingleUnitStream;
    SPUStream(const SPUStream& other) : SingleUnitStream(other) {}
    std::unique_ptr<DVDBaseStream> Clone() const override { return CloneOf(*this); }

    Stream::SPUParamsEditor GetSPUParams() const;
    std::unique_ptr<EditorBase> GetParamEditor() const override;

    void SetSourceToPixmap(PIPixmap& pixmap, std::int32_t top, std::int32_t left, std::int32_t height,
                           std::int32_t width) override;
    void GetSourcePixmap(PIPixmap& pixmap) override;
    /// Stores a new unit, and saves the session. Without a new picture, only the commands are new. A valid
    /// `target` becomes the media file. When no unit could be stored, the stream keeps the one that it had.
    void EncodeSPU(const FileSpec& target, const StreamProgress& progress) override;

protected:
    bool HasPicture() const { return source_ || pixels_; }
    /// Appends the unit, and answers its position.
    virtual std::uint64_t WriteUnit(const FileSpec& file, std::span<const std::uint8_t> unit);
    [[noreturn]] static void ThrowWriteFailure(const FileSpec& file);

private:
    /// What the parameters record of the coded pixels.
    struct PixelLayout {
        std::uint32_t size = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t top_field_offset = 0;
        std::uint32_t bottom_field_offset = 0;
    };
    struct Pixels {
        std::vector<std::uint8_t> data;
        PixelLayout layout;
    };

    PixelLayout GetLayout() const;
    void SetLayout(const PixelLayout& layout) const;
    Pixels EncodeSource() const;
    Pixels ReadStoredPixels();
    void StoreUnit(const Pixels& pixels, const FileSpec& file);

    const PIPixmap* source_ = nullptr;
    SubpictureArea source_area_;
    std::optional<Pixels> pixels_;
};
