#pragma once

#include <cstdint>

/// Between full-range RGB and the studio-range luma and chroma (ITU-R BT.601) of DVD palettes and video.
namespace ColorConversion {

inline constexpr int kBlackLuma = 16;
inline constexpr int kNeutralChroma = 128;

struct RGB {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const RGB&) const = default;
};

struct LCrCb {
    std::uint32_t luma = 0;
    std::uint32_t cr = 0;
    std::uint32_t cb = 0;

    bool operator==(const LCrCb&) const = default;
};

LCrCb RGBToLCrCb(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

/// Components outside the RGB cube are clamped.
RGB LCrCbToRGB(std::uint32_t luma, std::uint32_t cr, std::uint32_t cb);

// Coarser forms for the samples of decoded pictures, which truncate where `LCrCbToRGB` rounds.

constexpr std::uint8_t ClampSample(double value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

constexpr std::uint8_t RedFromSamples(std::int16_t y, std::int16_t cr) {
    return ClampSample((cr - kNeutralChroma) * 1.596 + (y - kBlackLuma) * 1.164);
}

constexpr std::uint8_t GreenFromSamples(std::int16_t y, std::int16_t cb, std::int16_t cr) {
    return ClampSample((y - kBlackLuma) * 1.164 - (cr - kNeutralChroma) * 0.813 -
                       (cb - kNeutralChroma) * 0.392);
}

constexpr std::uint8_t BlueFromSamples(std::int16_t y, std::int16_t cb) {
    return ClampSample((cb - kNeutralChroma) * 2.017 + (y - kBlackLuma) * 1.164);
}

}  // namespace ColorConversion
