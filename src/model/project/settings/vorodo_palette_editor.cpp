#include "model/project/settings/vorodo_palette_editor.h"

#include "core/editors/editor_prototype.h"
#include "core/util/truncate.h"
#include "model/menus/values/hsl_editor.h"

const EditorPrototypes<VorodoColorArray, VorodoPaletteEditor> kPrototypes;

void VorodoColorArray::SetColor(std::uint32_t index, double hue, double saturation, double lightness) const {
    Get(index).GetColor().SetHSL(hue, saturation, lightness);
}

ColorConversion::RGB VorodoColorArray::GetAsRGB(std::uint32_t index) const {
    return Get(index).GetColor().GetRGBProperties();
}

void VorodoColorArray::SetAsRGB(std::uint32_t index, ColorConversion::RGB color) const {
    Get(index).GetColor().SetRGBProperties(color);
}

ColorConversion::LCrCb VorodoColorArray::GetAsLCrCb(std::uint32_t index) const {
    const auto [red, green, blue] = GetAsRGB(index);
    return ColorConversion::RGBToLCrCb(red, green, blue);
}

void VorodoColorArray::SetAsLCrCb(std::uint32_t index, ColorConversion::LCrCb color) const {
    SetAsRGB(index, ColorConversion::LCrCbToRGB(color.luma, color.cr, color.cb));
}

std::uint32_t VorodoColorArray::GetContrast(std::uint32_t index) const {
    return TruncateToLow32(Get(index).GetContrast());
}

void VorodoColorArray::SetContrast(std::uint32_t index, std::uint32_t contrast) const {
    Get(index).SetContrast(contrast);
}

VorodoPaletteArray VorodoPaletteEditor::GetParent() const { return ParentAs<VorodoPaletteArray>(); }
