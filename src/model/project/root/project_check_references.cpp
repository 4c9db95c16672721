// The names by which a project's program chains, title sets, titles and search pointers find one another.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/errors/project_fault.h"
#include "core/errors/project_file_messages.h"
#include "core/tree/av_tree.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"

namespace project_check {
namespace {

using NameSet = std::set<std::string, std::less<>>;

// The keys of the project's text that the check reads.
constexpr char kMenuSearchPointers[] = "LU_PGCI_SRP";
constexpr char kSearchPointerField[] = "srpIDReference";

NameSet NamesIn(const AVTreeArray* list) {
    NameSet names;
    for (std::size_t index = 0; list && index < list->Size(); ++index) names.insert(list->At(index).Name());
    return names;
}

/// Whose program chains a list of search pointers gives their numbers: "the menus of title set Avts".
std::string OwnerOf(const AVTreeArray& list) {
    const std::string path = FieldPathOf(list);
    const std::string in_title_set = std::string(kTitleSets) + "/";
    if (!path.starts_with(in_title_set)) return "the video manager's menus";
    const std::size_t name = in_title_set.size();
    return std::string(list.Name() == kTitleSearchPointers ? "the titles" : "the menus") + " of title set " +
           path.substr(name, path.find('/', name) - name);
}

/// A search pointer lists a program chain on the disc, which gives it its number there, and is found by its
/// name.
void CheckSearchPointers(const AVTreeArray& list, const NameSet& chains) {
    RequireNames(list, "search pointer", OwnerOf(list));
    // The chains that the pointers list, and which lists each: a chain listed again would be written to the
    // disc again, as another title's or menu's.
    std::map<std::string, std::string, std::less<>> listed;
    for (std::size_t index = 0; index < list.Size(); ++index) {
        const AVTree* const pointer = SubtreeOf(list.At(index));
        const std::string chain = pointer ? StringIn(*pointer, kListedChainField) : "";
        if (pointer && chain.empty())
            Refuse(WhereIn(*pointer, kListedChainField) + ": a search pointer lists no program chain");
        if (chain.empty()) continue;
        const std::string& name = list.At(index).Name();
        const std::string field = " (field " + FieldPathOf(*pointer) + "/" + kListedChainField + ")";
        if (!chains.contains(chain)) {
            Refuse("the search pointer " + name + " lists the program chain \"" + chain +
                   "\", which the project does not hold" + field);
        }
        const auto [listing, fresh] = listed.emplace(chain, name);
        if (fresh) continue;
        const std::string rule =
            list.Name() == kTitleSearchPointers
                ? "a title set holds each of its titles' program chains once"
                : "a language unit of " + OwnerOf(list) + " lists each of its program chains once";
        Refuse("the search pointer " + name + " lists the program chain \"" + chain +
               "\", which the search pointer " + listing->second + " before it lists, where " + rule + field);
    }
}

/// Wherever the project holds them, in its title sets, their menus' language units and the video manager's;
/// gives the names of the menus' search pointers.
void CheckAllSearchPointers(const AVTreeMultiNode& node, const NameSet& chains, NameSet& of_menus) {
    for (std::size_t index = 0; index < node.Size(); ++index) {
        const ConstAVTreeRef child = node.At(index);
        if (!child.IsMultiNode() || !child.ExistingNode() || child.Name() == kChains) continue;
        const bool of_titles = child.Name() == kTitleSearchPointers;
        if (child.IsArray() && (of_titles || child.Name() == kMenuSearchPointers)) {
            CheckSearchPointers(child.AsArray(), chains);
            if (!of_titles) of_menus.merge(NamesIn(&child.AsArray()));
        } else {
            CheckAllSearchPointers(child.AsMultiNode(), chains, of_menus);
        }
    }
}

bool IsMenuDomain(std::string_view domain) {
    return domain == kTitleMenusDomain || domain == kManagerMenusDomain;
}

void CheckChain(const ConstAVTreeRef& chain, const AVTreeArray* title_sets, const NameSet& menu_pointers) {
    const AVTree* const tree = SubtreeOf(chain);
    if (!tree) return;
    const std::string title_set = StringIn(*tree, kTitleSetField);
    const AVTree* const set =
        title_sets && !title_set.empty() ? SubtreeOf(title_sets->Lookup(title_set)) : nullptr;
    if (!title_set.empty() && !set) {
        Refuse(DescribeChain(chain) + " belongs to the title set \"" + title_set +
               "\", which the project does not hold (field " + kTitleSetField + ")");
    }
    const std::string title = StringIn(*tree, kTitleField);
    if (!title.empty() && !(set && NamesIn(ArrayOf(set->Lookup(kTitles))).contains(title))) {
        Refuse(DescribeChain(chain) + " belongs to the title \"" + title + "\", which " +
               (set ? "its title set " + title_set : std::string("no title set of the project")) +
               " does not hold (field " + kTitleField + ")");
    }
    // A menu is found by its search pointer; a title's program chain by its title's.
    const std::string pointer = StringIn(*tree, kSearchPointerField);
    if (!pointer.empty() && IsMenuDomain(StringIn(*tree, kDomainField)) && !menu_pointers.contains(pointer)) {
        Refuse(DescribeChain(chain) + " is listed by the search pointer \"" + pointer +
               "\", which no menus of the project hold (field " + kSearchPointerField + ")");
    }
}

}  // namespace

void RequireChainReferences(const AVTree& root) {
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    const NameSet chain_names = NamesIn(chains);
    NameSet menu_pointers;
    CheckAllSearchPointers(root, chain_names, menu_pointers);
    const AVTreeArray* const title_sets = ArrayOf(root.Lookup(kTitleSets));
    for (std::size_t index = 0; chains && index < chains->Size(); ++index)
        CheckChain(chains->At(index), title_sets, menu_pointers);
}

}  // namespace project_check
