/*
 * Converts colours between RGB bytes and HSL fractions, working in doubles until ToByte cuts the
 * result. RGBToHSL takes the hue from whichever component is highest, and HSLToRGB reads one wheel
 * curve at three points a third of a turn apart.
 */
#include "core/util/hsl.h"

#include <algorithm>

#include "core/util/truncate.h"

namespace ColorConversion {
namespace {

constexpr double kFullScale = 255.0;
constexpr double kThirdTurn = 1.0 / 3;

// Around the colour wheel a component rises for a sixth of a turn, stays high for two, and falls for one.
double HueToComponent(double low, double high, double hue) {
    // One correction is enough, because the caller shifts a hue from 0 to 1 by a third at most.
    if (hue < 0) hue += 1;
    if (hue > 1) hue -= 1;
    if (6 * hue < 1) return low + (high - low) * hue * 6;
    if (2 * hue < 1) return high;
    if (3 * hue < 2) return low + (high - low) * (2 * kThirdTurn - hue) * 6;
    return low;
}

std::uint8_t ToByte(double component) { return TruncateTo<std::uint8_t>(component * kFullScale); }

}  // namespace

HSL RGBToHSL(RGB color) {
    const double red = color.red * (1 / kFullScale);
    const double green = color.green * (1 / kFullScale);
    const double blue = color.blue * (1 / kFullScale);
    const auto [low, high] = std::minmax({red, green, blue});
    const double lightness = (high + low) * 0.5;
    // A grey has no spread to divide by, so hue and saturation stay 0.
    if (low == high) return {.lightness = lightness};

    const double spread = high - low;
    // Red starts at 0 sixths, green at 2 and blue at 4. Magenta gives (0 - 1) / 1 = -1, which
    // becomes 5/6 of a turn below.
    const double sixths = red == high     ? (green - blue) / spread
                          : green == high ? 2 + (blue - red) / spread
                                          : 4 + (red - green) / spread;
    const double hue = sixths * (1.0 / 6);
    return {hue < 0 ? hue + 1 : hue, spread / (lightness < 0.5 ? high + low : 2 - high - low), lightness};
}

RGB HSLToRGB(HSL color) {
    const auto [hue, saturation, lightness] = color;
    if (saturation == 0) return {ToByte(lightness), ToByte(lightness), ToByte(lightness)};

    const double high =
        lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double low = 2 * lightness - high;
    return {ToByte(HueToComponent(low, high, hue + kThirdTurn)), ToByte(HueToComponent(low, high, hue)),
            ToByte(HueToComponent(low, high, hue - kThirdTurn))};
}

}  // namespace ColorConversion
