#pragma once

#include "model/project/assets/editor_tree_iterator.h"
#include "schema/deduva/asset_bin.h"
#include "schema/deduva/asset_ref.h"

class AssetRefIterator;
class ZREditor;

/// An item of a bin: an imported medium or a program chain.
class AssetRefEditor : public Deduva::AssetRefEditorBase {
public:
    using AssetRefEditorBase::AssetRefEditorBase;

    bool IsSFRef() const { return GetType_ut() == Deduva::eAssetType::SessionFile; }

    // These go to the project's session-file entry, and throw when that is gone.
    /// Empty for a program chain.
    std::string GetMostEncodedRef(const ZREditor& project) const;
    void SetMostEncodedRef(const ZREditor& project, const std::string& ref) const;

    AssetRefArray GetParent() const;
    AssetBinEditor GetParentBin() const;
};

/// One of the user's folders of assets.
class AssetBinEditor : public Deduva::AssetBinEditorBase {
public:
    using AssetBinEditorBase::AssetBinEditorBase;

    AssetBinEditor AddChildBin() const;
    AssetRefEditor AddChildAssetRef() const;
    AssetRefEditor AddChildSFRef(const std::string& name) const;
    AssetRefEditor AddChildPGCRef(const std::string& name) const;

    // These two throw `std::bad_cast` for the top bin.
    AssetBinArray GetParent() const;
    AssetBinEditor GetParentBin() const;

    // The bin's own assets, then those of the bins below it. See model/project/assets/asset_iterators.h.
    AssetRefIterator begin_assets() const;
    AssetRefIterator end_assets() const;

private:
    AssetRefEditor AddChildRef(Deduva::eAssetType type, const std::string& name) const;
};

/// The bins inside a bin.
class AssetBinArray : public EditorArray<AssetBinEditor> {
public:
    using TreeIterator = EditorTreeIterator<AssetBinArray>;
    using EditorArray::EditorArray;

    static AssetBinArray ChildrenOf(const AssetBinEditor& bin);
};
