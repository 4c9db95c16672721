#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "schema/e_aspect_ratio_type.h"
#include "schema/e_audio_selector.h"

/// What an encoder preset produces.
struct PresetSummary {
    /// Bits per second.
    struct Bitrates {
        std::uint32_t min = 0;
        std::uint32_t mean = 0;
        std::uint32_t max = 0;

        bool operator==(const Bitrates&) const = default;
    };

    struct Picture {
        bool is_ntsc = true;
        eAspectRatioType aspect_ratio{};
    };

    Bitrates audio_bitrates;
    Bitrates video_bitrates;
    eAudioSelector audio_format{};
    std::optional<Picture> picture;  ///< None for a preset without video.
};

/// Reads encoder presets, which only the encoder understands.
class PresetProber {
public:
    using Factory = std::unique_ptr<PresetProber> (*)();

    /// Set by the layer that has the encoder, as the library loads.
    static inline Factory factory = nullptr;

    virtual ~PresetProber() = default;

    /// Throws when `data` is not a usable preset.
    virtual PresetSummary Probe(const std::string& data) = 0;
};
