/*
 * Lets a caller take all of a stored shadow's values in one call.
 */
#pragma once

#include "model/menus/values/hsl_editor.h"
#include "schema/menu_core/shadow.h"

namespace MenuCore {

/// A drop shadow.
class ShadowEditor : public ShadowEditorBase {
public:
    using ShadowEditorBase::ShadowEditorBase;

    struct Properties {
        // The colour comes as an editor, the other four as plain numbers.
        HSLEditor color;
        double opacity = 0.0;
        double blur = 0.0;
        double distance = 0.0;
        double angle = 0.0;
    };

    Properties GetProperties() const;
};

}  // namespace MenuCore
