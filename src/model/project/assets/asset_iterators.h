#pragma once

#include "model/project/assets/asset_bin_editor.h"

/// Visits a home bin, then every bin below it, each before those inside it.
class AssetBinIterator {
public:
    AssetBinIterator() = default;
    /// Stands on `home` itself.
    explicit AssetBinIterator(const AssetBinEditor& home);
    AssetBinIterator(const AssetBinEditor& home, AssetBinArray::TreeIterator below);

    bool AtEnd() const { return !at_home_ && below_.AtEnd(); }
    AssetBinEditor operator*() const { return at_home_ ? home_ : *below_; }
    AssetBinIterator& operator++();

    bool operator==(const AssetBinIterator&) const = default;

private:
    AssetBinEditor home_;
    AssetBinArray::TreeIterator below_;
    bool at_home_ = false;
};

/// Visits the assets of the bins in that order.
class AssetRefIterator {
public:
    using value_type = AssetRefEditor;
    using difference_type = std::ptrdiff_t;

    AssetRefIterator() = default;
    /// Stands on the asset at `index` of the current bin, or else on the next one that there is.
    AssetRefIterator(AssetBinIterator bins, std::uint32_t index);

    AssetRefEditor operator*() const { return (*bins_).FindAssetRefArray().Get(index_); }
    /// Does nothing at the end.
    AssetRefIterator& operator++();
    AssetRefIterator operator++(int);

    bool operator==(const AssetRefIterator&) const = default;

private:
    void SkipExhaustedBins();

    AssetBinIterator bins_;
    std::uint32_t index_ = 0;
};
