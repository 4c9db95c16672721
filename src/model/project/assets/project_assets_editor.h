#pragma once

#include "model/project/assets/asset_iterators.h"
#include "schema/deduva/project_assets.h"

/// The user's folders of imported media and program chains.
class ProjectAssetsEditor : public Deduva::ProjectAssetsEditorBase {
public:
    using ProjectAssetsEditorBase::ProjectAssetsEditorBase;

    /// Whether an asset is the session-file entry `name`, was transcoded to it, or is a menu that shows it.
    bool IsSessionFileUsed(const ZREditor& project, const std::string& name) const;
};
