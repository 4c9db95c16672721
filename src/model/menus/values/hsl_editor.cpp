/*
 * Reads and writes a stored colour by its hue, saturation and lightness, converting to and from
 * RGB on the way; no RGB value is stored.
 */
#include "model/menus/values/hsl_editor.h"

#include "core/editors/editor_prototype.h"

namespace MenuCore {

const EditorPrototypes<HSLEditor> kPrototypes;

void HSLEditor::SetHSL(double hue, double saturation, double lightness, std::uint8_t mask) const {
    // A mask of 0xA0 writes hue and lightness and leaves the stored saturation alone.
    if (mask & kHue) SetHue(hue);
    if (mask & kSaturation) SetSaturation(saturation);
    if (mask & kLightness) SetLightness(lightness);
}

ColorConversion::RGB HSLEditor::GetRGBProperties() const {
    return ColorConversion::HSLToRGB({GetHue(), GetSaturation(), GetLightness()});
}

void HSLEditor::SetRGBProperties(ColorConversion::RGB color) const {
    const auto [hue, saturation, lightness] = ColorConversion::RGBToHSL(color);
    // The default mask applies, so all three components are replaced.
    SetHSL(hue, saturation, lightness);
}

}  // namespace MenuCore
