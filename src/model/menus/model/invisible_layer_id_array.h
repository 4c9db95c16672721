#pragma once

#include "core/editors/editor_array.h"
#include "schema/menu_core/vorodo_invisible_layer_id.h"

namespace MenuCore {

/// The layers of a menu's artwork that are hidden. An identifier may be listed more than once.
class InvisibleLayerIDArray : public EditorArray<InvisibleLayerIDEditor> {
public:
    using EditorArray::EditorArray;

    /// Returns `id`.
    std::uint32_t AddID(std::uint32_t id) const;
    bool IsIDPresent(std::uint32_t id) const;
    /// Deletes the first entry with that identifier, if any.
    void EraseID(std::uint32_t id) const;

private:
    InvisibleLayerIDEditor Find(std::uint32_t id) const;
};

}  // namespace MenuCore
