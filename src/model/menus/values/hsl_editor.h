#pragma once

#include "core/util/hsl.h"
#include "schema/menu_core/hsl.h"

namespace MenuCore {

/// A stored colour. Setting a component outside 0 to 1 throws `std::range_error`.
class HSLEditor : public HSLEditorBase {
public:
    using HSLEditorBase::HSLEditorBase;

    /// Becomes a copy of `other`.
    void Clone(const HSLEditorBase& other) const { CopyContents(other.Node()); }

    enum Components : std::uint8_t {
        kHue = 0x20,
        kSaturation = 0x40,
        kLightness = 0x80,
        kAllComponents = kHue | kSaturation | kLightness,
    };

    /// Writes the `Components` that `mask` selects.
    void SetHSL(double hue, double saturation, double lightness, std::uint8_t mask = kAllComponents) const;

    ColorConversion::RGB GetRGBProperties() const;
    void SetRGBProperties(ColorConversion::RGB color) const;
};

}  // namespace MenuCore
