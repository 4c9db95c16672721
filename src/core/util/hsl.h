#pragma once

#include "core/util/color_conversion.h"

namespace ColorConversion {

/// Each component is a fraction from 0 to 1; the hue is one of a full turn.
struct HSL {
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;

    bool operator==(const HSL&) const = default;
};

HSL RGBToHSL(RGB color);

/// Truncates, so a component may come back from `RGBToHSL` one lower than it went in.
RGB HSLToRGB(HSL color);

}  // namespace ColorConversion
