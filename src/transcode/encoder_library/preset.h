#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/media/frame_sizes.h"

// Encoder presets: UTF-8 lines of `key = value`, with `#` comments, every key present once. A preset that
// loads describes streams that a DVD, a Video CD or a Super Video CD may hold.
namespace Vidurer {

enum class PresetVideo { None, Mpeg1, Mpeg2 };
enum class PresetAudio { None, DolbyDigital, MpegAudio, PCM };

struct PresetVideoSettings {
    std::uint32_t tv_system = 0;  ///< 0 NTSC, 1 PAL.
    std::uint32_t width = frame_size::kFullWidth;
    std::uint32_t height = frame_size::kNTSCHeight;
    std::uint32_t aspect = 2;      ///< 2 for 4:3, 3 for 16:9.
    std::uint32_t frame_rate = 4;  ///< A `frame_rate_code`.
    bool progressive = false;
    bool top_field_first = true;
    std::uint32_t gop = 15;
    std::uint32_t b_pictures = 2;
    std::uint32_t vbv_bits = 1'835'008;
    bool constant_rate = false;
    // Mbit/s. Variable-rate coding has the first three, constant-rate coding the last.
    std::optional<float> max_rate;
    std::optional<float> mean_rate;
    std::optional<float> min_rate;
    std::optional<float> constant;
    std::uint32_t passes = 1;
    bool one_pass_forced = false;  ///< Not stored: set by a caller for this encode.
};

struct PresetAudioSettings {
    std::uint32_t layer = 0;     ///< MPEG audio layer; 0 for the other codecs.
    std::uint32_t bit_rate = 0;  ///< kbit/s; 0 for PCM.
    std::uint32_t sample_rate = 48'000;
};

struct Preset {
    std::string format = "MPEG2-DVD";
    std::string version = "1.0";
    PresetVideo video = PresetVideo::None;
    PresetVideoSettings video_settings;
    PresetAudio audio = PresetAudio::None;
    PresetAudioSettings audio_settings;
};

/// The version that `WritePreset` writes, and the newest that `ReadPreset` reads.
inline constexpr double kPresetVersion = 1.0;

struct PresetReading {
    std::optional<Preset> preset;
    std::string error;  ///< Why there is none: the line and what is wrong with it.
};

PresetReading ReadPreset(std::string_view text);
/// Empty when the preset keeps to the limits of the discs; else what breaks them.
std::string CheckPreset(const Preset& preset);
/// Every key, in a fixed order, at `kPresetVersion`.
std::string WritePreset(const Preset& preset);

}  // namespace Vidurer
