#include "model/project/pgc/global_palette_array.h"

#include "core/editors/editor_prototype.h"

namespace {

const EditorPrototypes<GlobalPaletteArray> kPrototypes;

MenuCore::HSLEditor EntryFor(const GlobalPaletteArray& palette, const std::string& name) {
    if (name.empty()) return palette.Append();
    return palette.Has(name) ? palette.Get(name) : palette.Append(name);
}

}  // namespace

void GlobalPaletteArray::AddColor(const std::string& name, double hue, double saturation,
                                  double lightness) const {
    EntryFor(*this, name).SetHSL(hue, saturation, lightness);
}

ColorConversion::LCrCb GlobalPaletteArray::GetLCrCb(std::uint32_t index) const {
    const auto [red, green, blue] = Get(index).GetRGBProperties();
    return ColorConversion::RGBToLCrCb(red, green, blue);
}
