#include "core/editors/unique_names.h"

#include <map>

#include "core/editors/editor_kind.h"
#include "core/tree/av_tree.h"
#include "core/util/string_utils.h"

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

/// The highest count of each base name, which tree lookups match without regard to case.
using HighestCounts = std::map<std::string, std::uint32_t, StringUtils::LessNoCase>;

/// The count that made `name` from `base`, as `Letters` writes it; 0 for a name of another form or of a count
/// that no counter reaches. Names are matched without regard to case, as a tree looks them up.
std::uint32_t CountOf(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() || !StringUtils::EqualNoCase(name.substr(name.size() - base.size()), base))
        return 0;
    std::uint64_t count = 0;
    std::uint64_t weight = 1;
    for (const char letter : name.substr(0, name.size() - base.size())) {
        const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
        if (upper < 'A' || upper > 'Z') return 0;
        count += static_cast<std::uint64_t>(upper - 'A' + 1) * weight;
        if (count > kMostUniqueCount) return 0;
        weight *= kLetterCount;
    }
    return static_cast<std::uint32_t>(count);
}

/// Notes the counts of the names of every container's elements at and below `node`, whose class is known by
/// the kinds of the nodes above it.
void NoteCounts(const EditorClass& node_class, const AVTreeMultiNode& node, HighestCounts& highest) {
    for (const ConstAVTreeRef slot : node) {
        // A slot's subtree is made on first use, which would change the tree.
        const AVTreeBase* const child = slot.ExistingNode();
        if (!child || child->IsLeaf()) continue;
        if (node_class.traits && !node_class.traits->name.empty()) {
            std::uint32_t& most = highest[std::string(node_class.traits->name)];
            most = std::max(most, CountOf(child->Name(), node_class.traits->name));
        }
        const EditorClass child_class = node_class.Child(child->Name());
        if (child_class.kind || child_class.traits) NoteCounts(child_class, child->AsMultiNode(), highest);
    }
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

void RaiseUniqueCounts(AVTreeMultiNode& root, const EditorKind& kind) {
    HighestCounts highest;
    NoteCounts(kind.Class(), root, highest);
    for (const auto& [base, count] : highest) {
        if (count == 0) continue;
        AVTree& counters = CountersOf(root);
        const AVTreeRef counter = counters.Lookup(base);
        if (!counter) {
            counters.AddLeaf(base, count);
        } else if (counter.GetInt() < count) {
            counter.Set(count);
        }
    }
}
