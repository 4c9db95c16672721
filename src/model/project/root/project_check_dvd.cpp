// The search pointers that number a DVD's titles, as the file holds them.

#include <optional>
#include <string>

#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"

namespace project_check {
namespace {

// The keys of the project's text that the check reads.
constexpr char kChains[] = "PGC";
constexpr char kTitleSets[] = "VTS";
constexpr char kTitleSearchPointers[] = "VTS_PGCI_SRP";
constexpr char kListedChainField[] = "bpIDReference";
constexpr char kTitleSetField[] = "vtsIDReference";
constexpr char kTitleField[] = "ttIDReference";
constexpr char kStartsTitleField[] = "entryType";

/// A DVD numbers the titles of a title set by the program chains that its search pointers list: a title whose
/// first chain none lists has no number, and the keys that lead to it find nothing.
void CheckTitleListed(const ConstAVTreeRef& chain, const AVTreeArray& title_sets) {
    const AVTree* const tree = SubtreeOf(chain);
    // The program chain that starts a title gives the title its number; a title's other chains, and a chain
    // of no title, are left off the disc where no pointer lists them.
    if (!tree || StringIn(*tree, "domain") != "VTS" || StringIn(*tree, kTitleField).empty() ||
        NumberIn(tree->Lookup(kStartsTitleField)).value_or(0) == 0)
        return;
    const std::string set_name = StringIn(*tree, kTitleSetField);
    const AVTree* const title_set = set_name.empty() ? nullptr : SubtreeOf(title_sets.Lookup(set_name));
    if (!title_set) return;
    const AVTreeArray* const pointers = ArrayOf(title_set->Lookup(kTitleSearchPointers));
    for (std::size_t index = 0; pointers && index < pointers->Size(); ++index) {
        const AVTree* const pointer = SubtreeOf(pointers->At(index));
        if (pointer && StringIn(*pointer, kListedChainField) == chain.Name()) return;
    }
    Refuse(DescribeChain(chain) + " starts the title \"" + StringIn(*tree, kTitleField) + "\", yet " +
           (pointers ? "none of the search pointers of its title set " + set_name + " lists it"
                     : "its title set " + set_name + " holds no search pointers") +
           ", by which a disc numbers its titles (field " + std::string(kTitleSets) + "/" + set_name + "/" +
           kTitleSearchPointers + ")");
}

}  // namespace

void RequireTitlesOfDVD(const AVTree& root) {
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    const AVTreeArray* const title_sets = ArrayOf(root.Lookup(kTitleSets));
    if (!IsDVDProject(root)) return;
    for (std::size_t index = 0; chains && index < chains->Size(); ++index) {
        if (title_sets) CheckTitleListed(chains->At(index), *title_sets);
    }
}

}  // namespace project_check
