#include "core/editors/unique_names.h"

#include "core/tree/av_tree.h"

namespace {

constexpr std::string_view kCountersKey = "uniqueCounts";
constexpr std::uint32_t kLetterCount = 26;

AVTree& CountersOf(AVTreeMultiNode& root) {
    const AVTreeRef counters = root.Lookup(kCountersKey);
    return counters ? counters.AsTree() : root.AddTree(kCountersKey);
}

std::string Letters(std::uint32_t count) {
    std::string letters;
    for (; count > 0; count = (count - 1) / kLetterCount) {
        letters += static_cast<char>('A' + (count - 1) % kLetterCount);
    }
    return letters;
}

}  // namespace

std::uint32_t NextUniqueCount(AVTreeMultiNode& root, const std::string& base) {
    AVTree& counters = CountersOf(root);
    const AVTreeRef existing = counters.Lookup(base);
    const AVTreeRef counter = existing ? existing : counters.AddLeaf(base, 0);
    const std::uint32_t count = counter.GetInt() + 1;
    counter.Set(count);
    return count;
}

std::string NextUniqueName(AVTreeMultiNode& root, const std::string& base) {
    return Letters(NextUniqueCount(root, base)) + base;
}

std::string UnusedChildName(const AVTreeMultiNode& parent, const std::string& base) {
    std::uint32_t count = parent.Size() + 1;
    while (parent.Lookup(Letters(count) + base)) ++count;
    return Letters(count) + base;
}

void MergeUniqueCounts(const AVTreeMultiNode& source_root, AVTreeMultiNode& root) {
    const ConstAVTreeRef source = source_root.Lookup(kCountersKey);
    if (!source.IsTree() || source.IsDefault()) return;

    AVTree& counters = CountersOf(root);
    for (const ConstAVTreeRef theirs : source.AsTree()) {
        const AVTreeRef ours = counters.Lookup(theirs.Name());
        if (!ours) {
            counters.AddCopy(theirs);
        } else if (ours.GetInt() < theirs.GetInt()) {
            ours.Set(theirs.GetInt());
        }
    }
}
