#pragma once

#include "core/util/color_conversion.h"
#include "schema/deduva/shared_palettes.h"
#include "schema/deduva/vorodo_palette.h"
#include "schema/menu_core/color_contrast.h"

/// The colours of a named palette. They are stored as hue, saturation and lightness, so a channel of an RGB
/// value may read back one lower than it was written.
class VorodoColorArray : public EditorArray<MenuCore::ColorContrastEditor> {
public:
    using EditorArray::EditorArray;

    void SetColor(std::uint32_t index, double hue, double saturation, double lightness) const;

    ColorConversion::RGB GetAsRGB(std::uint32_t index) const;
    void SetAsRGB(std::uint32_t index, ColorConversion::RGB color) const;

    ColorConversion::LCrCb GetAsLCrCb(std::uint32_t index) const;
    void SetAsLCrCb(std::uint32_t index, ColorConversion::LCrCb color) const;

    /// Without its fraction.
    std::uint32_t GetContrast(std::uint32_t index) const;
    void SetContrast(std::uint32_t index, std::uint32_t contrast) const;
};

/// A named palette, which the host's menus or movies share.
class VorodoPaletteEditor : public Deduva::VorodoPaletteEditorBase {
public:
    using VorodoPaletteEditorBase::VorodoPaletteEditorBase;

    VorodoPaletteArray GetParent() const;
};
