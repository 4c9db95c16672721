#pragma once

#include "schema/menu_core/alpha_mask.h"
#include "schema/menu_core/thumb_layer.h"

namespace MenuCore {

/// The layer of a menu item that shows a frame, or a clip, of the video that the item leads to.
class ThumbLayerEditor : public ThumbLayerEditorBase {
public:
    using ThumbLayerEditorBase::ThumbLayerEditorBase;

    bool HasAlphaMask() const;
};

}  // namespace MenuCore
