#pragma once

#include "model/menus/values/hsl_editor.h"
#include "schema/menu_core/font.h"

namespace MenuCore {

/// The face, size, style and colour of a text.
class FontEditor : public FontEditorBase {
public:
    using FontEditorBase::FontEditorBase;

    struct Properties {
        std::uint32_t script = 0;
        std::uint32_t uni_char_set = 0;
        std::string face;
        std::uint32_t size = 0;
        std::uint32_t style = 0;
        HSLEditor color;
    };

    Properties GetProperties() const;
};

}  // namespace MenuCore
