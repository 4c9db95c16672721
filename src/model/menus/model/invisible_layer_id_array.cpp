/*
 * Keeps a list of hidden layer identifiers, where lookup and removal share one search for the
 * first match.
 */
#include "model/menus/model/invisible_layer_id_array.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"

namespace MenuCore {
namespace {

const EditorPrototypes<InvisibleLayerIDArray> kPrototypes;

}  // namespace

std::uint32_t InvisibleLayerIDArray::AddID(std::uint32_t id) const {
    Append().SetID(id);
    return id;
}

bool InvisibleLayerIDArray::IsIDPresent(std::uint32_t id) const { return Find(id).IsValid(); }

void InvisibleLayerIDArray::EraseID(std::uint32_t id) const {
    // With 7, 3, 7 listed, erasing 7 leaves 3, 7, so IsIDPresent(7) is still true.
    if (const InvisibleLayerIDEditor layer = Find(id); layer.IsValid()) Delete(layer.Index());
}

InvisibleLayerIDEditor InvisibleLayerIDArray::Find(std::uint32_t id) const {
    ThrowIfNotValid();
    return FirstIf(*this, [id](const InvisibleLayerIDEditor& layer) { return layer.GetID() == id; });
}

}  // namespace MenuCore
