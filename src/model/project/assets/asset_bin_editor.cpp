/*
 * Builds and climbs the tree of bins and their assets, and passes an asset's encoded reference on
 * to the session-file entry that the asset names. New children are appended to a bin's arrays and
 * filled in afterwards.
 */
#include "model/project/assets/asset_bin_editor.h"

#include "core/editors/editor_prototype.h"
#include "model/project/assets/asset_iterators.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"

const EditorPrototypes<AssetRefEditor, AssetBinEditor, AssetBinArray> kPrototypes;

std::string AssetRefEditor::GetMostEncodedRef(const ZREditor& project) const {
    return IsSFRef() ? project.GetSF(GetRef()).GetMostEncodedRef() : std::string();
}

void AssetRefEditor::SetMostEncodedRef(const ZREditor& project, const std::string& ref) const {
    // The type is not checked here as it is in the getter, so the caller must hold a session-file
    // asset.
    project.GetSF(GetRef()).SetMostEncodedRef(ref);
}

AssetRefArray AssetRefEditor::GetParent() const { return ParentAs<AssetRefArray>(); }
// Climbs two levels: from the asset to the array that holds it, then to the bin that holds the
// array.
AssetBinEditor AssetRefEditor::GetParentBin() const { return GetParent().ParentAs<AssetBinEditor>(); }

AssetBinEditor AssetBinEditor::AddChildBin() const { return GetAssetBinArray().Append(); }
AssetRefEditor AssetBinEditor::AddChildAssetRef() const { return GetAssetRefArray().Append(); }

AssetRefEditor AssetBinEditor::AddChildSFRef(const std::string& name) const {
    return AddChildRef(Deduva::eAssetType::SessionFile, name);
}

AssetRefEditor AssetBinEditor::AddChildPGCRef(const std::string& name) const {
    return AddChildRef(Deduva::eAssetType::PGC, name);
}

AssetRefEditor AssetBinEditor::AddChildRef(Deduva::eAssetType type, const std::string& name) const {
    // The asset is already in the bin while its type and reference are being written.
    const AssetRefEditor asset = AddChildAssetRef();
    asset.SetType_ut(type);
    asset.SetRef(name);
    return asset;
}

AssetBinArray AssetBinEditor::GetParent() const { return ParentAs<AssetBinArray>(); }
AssetBinEditor AssetBinEditor::GetParentBin() const { return GetParent().ParentAs<AssetBinEditor>(); }

AssetRefIterator AssetBinEditor::begin_assets() const { return {AssetBinIterator(*this), 0}; }

AssetRefIterator AssetBinEditor::end_assets() const {
    const AssetBinArray bins = FindAssetBinArray();
    // This must equal a walk that has run out: away from the home bin, one past the last child
    // bin, at asset index 0. With three child bins the position is 3; with none it is 0.
    return {AssetBinIterator(*this, {bins, bins.Size()}), 0};
}

AssetBinArray AssetBinArray::ChildrenOf(const AssetBinEditor& bin) { return bin.FindAssetBinArray(); }
