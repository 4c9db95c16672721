#pragma once

#include <cstdint>
#include <iosfwd>

#include "core/media/frame_sizes.h"
#include "schema/e_aspect_ratio_type.h"
#include "schema/e_mpeg_type.h"
#include "schema/e_video_format_type.h"

class DVDStream;

/// The format of a placeholder still.
struct VideoEncodeAttributes {
    static VideoEncodeAttributes Of(const DVDStream& stream);

    void SetCompression(eMPEGType type) { compression = type; }
    void SetVideoFormat(eVideoFormatType format) { video_format = format; }
    void SetAspectRatio(eAspectRatioType ratio) { aspect_ratio = ratio; }
    void SetHorizontalResolution(std::uint16_t pixels) { width = pixels; }
    void SetVerticalResolution(std::uint16_t pixels) { height = pixels; }

    bool operator==(const VideoEncodeAttributes&) const = default;

    eMPEGType compression = eMPEGType::MPEG2;
    eVideoFormatType video_format = eVideoFormatType::NTSC;
    eAspectRatioType aspect_ratio = eAspectRatioType::Standard;
    std::uint16_t width = frame_size::kFullWidth;
    std::uint16_t height = frame_size::kNTSCHeight;
    /// No stream has any but 0, so a request with another always gets a new one.
    std::int32_t variant = 0;
};

/// As "mp24x3NTSC720x480". A value outside its enumeration is left out.
std::ostream& operator<<(std::ostream& out, const VideoEncodeAttributes& attributes);
