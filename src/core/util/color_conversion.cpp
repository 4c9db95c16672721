/*
 * Converts single colours in floating point: RGB is scaled to 0 to 1, weighted, then stretched to
 * the studio range and offset, and the way back undoes these steps.
 */
#include "core/util/color_conversion.h"

namespace ColorConversion {
namespace {

constexpr double kLumaRange = 219;
constexpr double kChromaRange = 224;

std::uint32_t ToStudioRange(double value, double range, int zero) {
    // The 0.5 makes the truncating cast round to nearest. Chroma may be negative before the
    // offset: pure cyan has a red difference of -0.5, giving -112 + 128.5 = 16.5, stored as 16.
    return static_cast<std::uint32_t>(value * range + (zero + 0.5));
}

std::uint8_t ToFullRange(double value) { return ClampSample(value * 255 + 0.5); }

}  // namespace

LCrCb RGBToLCrCb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    constexpr double kStep = 1.0 / 255;
    const double r = red * kStep;
    const double g = green * kStep;
    const double b = blue * kStep;
    return {.luma = ToStudioRange(0.299 * r + 0.587 * g + 0.114 * b, kLumaRange, kBlackLuma),
            .cr = ToStudioRange(0.5 * r - 0.419 * g - 0.081 * b, kChromaRange, kNeutralChroma),
            .cb = ToStudioRange(0.5 * b - (0.169 * r + 0.331 * g), kChromaRange, kNeutralChroma)};
}

RGB LCrCbToRGB(std::uint32_t luma, std::uint32_t cr, std::uint32_t cb) {
    // The factor is 1 / 219, so luma 16 gives 0 and 235 gives 1.
    const double y = (static_cast<double>(luma) - kBlackLuma) * 0.00456621;
    const double v = static_cast<double>(cr) - kNeutralChroma;
    const double u = static_cast<double>(cb) - kNeutralChroma;
    return {.red = ToFullRange(y + v * 0.00625753 - u * 4.13725e-6),
            .green = ToFullRange(y - v * 0.00318825 - u * 0.00153435),
            .blue = ToFullRange(y + v * 4.42063e-6 + u * 0.00791143)};
}

}  // namespace ColorConversion
