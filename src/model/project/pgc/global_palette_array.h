#pragma once

#include <string>

#include "core/editors/editor_array.h"
#include "core/util/color_conversion.h"
#include "model/menus/values/hsl_editor.h"

/// The subpicture colours that program chains share unless they use a palette of their own. It starts empty,
/// and a build needs 16 colours: the host adds them.
class GlobalPaletteArray : public EditorArray<MenuCore::HSLEditor> {
public:
    using EditorArray::EditorArray;

    /// Appends a colour, or replaces the one of that name. The name may be empty; the rest are in 0..1.
    void AddColor(const std::string& name, double hue, double saturation, double lightness) const;
    /// A colour as the disc holds it.
    ColorConversion::LCrCb GetLCrCb(std::uint32_t index) const;
};
