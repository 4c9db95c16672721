#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "schema/e_aspect_ratio_type.h"

/// The settings of one encode through the encoder: the preset as the encoder stores it, and what the
/// transcode asks beyond it. The encoders read it and do not own it; a value that is not set leaves the
/// preset's own.
struct VidurerPreset {
    struct Timecode {
        double time = 0;  ///< Seconds into the stream.
        bool drop_frame = false;
        std::string text;  ///< "hh:mm:ss:ff".
    };

    VidurerPreset(std::string preset_data, bool ntsc, bool match_source)
        : preset_data(std::move(preset_data)), ntsc(ntsc), match_source(match_source) {}

    std::optional<eAspectRatioType> aspect_ratio;  ///< `Wide` codes 16:9.
    std::optional<bool> progressive;
    std::optional<bool> top_field_first;
    std::optional<bool> film;                        ///< 23.976, shown at 29.97 by 3:2 pulldown.
    std::optional<std::uint32_t> max_video_bitrate;  ///< Bits per second, as the average.
    std::optional<std::uint32_t> average_video_bitrate;
    std::vector<Timecode> timecodes;  ///< Set when not empty.
    std::optional<std::u16string> project_path;
    std::optional<std::u16string> creator;
    std::string preset_data;
    bool ntsc;
    bool match_source;  ///< Read by the transcode only.
};
