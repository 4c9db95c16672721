#pragma once

#include <cstdint>
#include <optional>

#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/preset.h"
#include "transcode/encoder_library/video_patcher.h"

namespace platform::encoding {
struct AudioSettings;
struct VideoSettings;
}  // namespace platform::encoding

namespace Vidurer {

/// A property's place in the preset or in the encoder's own settings: one of the three values.
struct PropertySlot {
    PropertyType type = kUInt32;
    std::uint32_t* number = nullptr;
    bool* flag = nullptr;
    std::optional<float>* rate = nullptr;
};

/// What a push encoder codes by: its preset, the settings that a caller may set beside the preset's, and
/// what they make of the video and sound encoders' settings. A new preset keeps the caller's own settings.
struct EncoderSettings {
    std::optional<Preset> preset;
    std::uint32_t output_kind = 0;
    std::uint32_t dolby_byte_order = 0;
    bool dynamic_gops = true;

    const PresetVideoSettings& Video() const { return preset->video_settings; }
    bool HasVideo() const { return preset && preset->video != PresetVideo::None; }
    bool HasAudio() const { return preset && preset->audio != PresetAudio::None; }

    /// Passes over the video: two only for a variable rate shared out by a first pass, unless one is forced.
    std::uint32_t VideoPasses() const;
    /// Whether the video is coded as fields, and so has a field order to keep.
    bool CodesFields() const;

    /// Where `property` of `component` lives; empty when the preset has no such medium or no such property.
    std::optional<PropertySlot> Slot(std::uint32_t component, std::uint32_t property);

    /// The video encoder's settings for one pass, without the pass itself.
    platform::encoding::VideoSettings VideoEncoderSettings() const;
    /// How the coded frames are shown.
    VideoPatcher::Frames CodedFrames() const;
    /// The sound encoder's settings for samples that come at `input_rate` a second.
    platform::encoding::AudioSettings AudioEncoderSettings(std::uint32_t input_rate) const;
};

}  // namespace Vidurer
