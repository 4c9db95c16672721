/*
 * Walks the assets of a bin and of the bins below it, pairing a position among the bins with an
 * index into the current bin's own assets. `SkipExhaustedBins` runs after construction and after
 * each step, so an iterator rests on an asset or at the end.
 */
#include "model/project/assets/asset_iterators.h"

#include <utility>

AssetBinIterator::AssetBinIterator(const AssetBinEditor& home)
    : home_(home), below_(home.FindAssetBinArray(), 0), at_home_(true) {}

AssetBinIterator::AssetBinIterator(const AssetBinEditor& home, AssetBinArray::TreeIterator below)
    : home_(home), below_(std::move(below)) {}

AssetBinIterator& AssetBinIterator::operator++() {
    // The first step only leaves the home bin, since `below_` already stands on the first child.
    if (!std::exchange(at_home_, false)) ++below_;
    return *this;
}

AssetRefIterator::AssetRefIterator(AssetBinIterator bins, std::uint32_t index)
    : bins_(std::move(bins)), index_(index) {
    SkipExhaustedBins();
}

AssetRefIterator& AssetRefIterator::operator++() {
    ++index_;
    SkipExhaustedBins();
    return *this;
}

AssetRefIterator AssetRefIterator::operator++(int) {
    AssetRefIterator before = *this;
    ++*this;
    return before;
}

void AssetRefIterator::SkipExhaustedBins() {
    // An empty bin is passed over too, as index 0 already reaches its size of 0.
    while (!bins_.AtEnd() && index_ >= (*bins_).FindAssetRefArray().Size()) {
        ++bins_;
        index_ = 0;
    }
    // A step at the end has raised the index to 1; without this the iterator would no longer equal
    // `end_assets()`.
    if (bins_.AtEnd()) index_ = 0;
}
