/*
 * Defines the thumbnail layer's alpha mask query, answered by the mask's own on switch.
 */
#include "model/menus/model/thumb_layer_editor.h"

#include "core/editors/editor_prototype.h"

namespace MenuCore {
namespace {

const EditorPrototypes<ThumbLayerEditor> kPrototypes;

}  // namespace

bool ThumbLayerEditor::HasAlphaMask() const { return GetAlphaMask().GetOn(); }

}  // namespace MenuCore
