// The commands and the order of the titles of a project, against what a disc's navigation can hold.

#include <optional>
#include <string>

#include "core/tree/av_tree.h"
#include "model/project/navigation/components_editor.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "schema/e_command_type.h"

namespace project_check {
namespace {

/// The families whose word holds an operation on a general parameter, which a player runs as it compares.
bool SetsParameter(double type) {
    switch (static_cast<std::int64_t>(type)) {
        case static_cast<std::int64_t>(eCommandType::Set):
        case static_cast<std::int64_t>(eCommandType::SetCompareLink):
        case static_cast<std::int64_t>(eCommandType::CompareAndSetLinkSIns):
        case static_cast<std::int64_t>(eCommandType::CompareSetAndLinkSIns): return true;
        default: return false;
    }
}

/// The program chains of a title set's titles, in the order that its search pointers list them: each title's
/// first one starts it, and the others of the title follow it, as the disc numbers them.
void CheckTitleOrder(const AVTree& title_set, const std::string& set_name, const AVTreeArray& chains) {
    const AVTreeArray* const pointers = ArrayOf(title_set.Lookup(kTitleSearchPointers));
    std::string title;
    std::string starter;
    for (std::size_t index = 0; pointers && index < pointers->Size(); ++index) {
        const AVTree* const pointer = SubtreeOf(pointers->At(index));
        const std::string name = pointer ? StringIn(*pointer, kListedChainField) : "";
        const ConstAVTreeRef chain = name.empty() ? ConstAVTreeRef() : chains.Lookup(name);
        const AVTree* const tree = SubtreeOf(chain);
        if (!tree) continue;
        const std::string own_title = StringIn(*tree, kTitleField);
        if (NumberIn(tree->Lookup(kStartsTitleField)).value_or(0) != 0) {
            title = own_title;
            starter = DescribeChain(chain);
        }
        if (own_title == title) continue;
        const std::string owner = DescribeChain(chain) + " of title set " + set_name;
        if (title.empty()) {
            Refuse(owner + " comes first among its titles' program chains, yet starts no title (field " +
                   kStartsTitleField + ")");
        }
        Refuse(owner + " belongs to the title \"" + own_title + "\", yet follows " + starter +
               ", which starts the title \"" + title + "\", and starts none (field " + kStartsTitleField +
               ")");
    }
}

/// The commands that a menu's buttons hold, wherever they lie in its items, which its program chain's
/// buttons are made of again as the disc is made.
void CheckMenuCommands(const AVTreeMultiNode& node) {
    for (std::size_t index = 0; index < node.Size(); ++index) {
        const ConstAVTreeRef child = node.At(index);
        if (!child.IsMultiNode() || !child.ExistingNode()) continue;
        if (!child.IsTree() || child.Name() != kCommandComponents) {
            CheckMenuCommands(child.AsMultiNode());
            continue;
        }
        const AVTree& components = child.AsTree();
        const std::optional<double> type = NumberIn(components.Lookup(kCommandTypeField));
        if (type && !IsCommandFamily(*type)) {
            Refuse("field " + FieldPathOf(components) + "/" + kCommandTypeField +
                   ": a command of a button of a menu " + UnknownFamilyText(*type));
        }
        const std::optional<double> code = NumberIn(components.Lookup(kOperationField));
        if (!type || !code || IsSetOperationOf(*type, *code)) continue;
        Refuse("field " + FieldPathOf(components) + "/" + kOperationField +
               ": a command of a button of a menu has the operation " + NumberText(*code) +
               ", which is none of its kind");
    }
}

}  // namespace

bool IsCommandFamily(double type) {
    return IsWhole(type, static_cast<double>(eCommandType::Nop),
                   static_cast<double>(eCommandType::CompareSetAndLinkSIns));
}

std::string UnknownFamilyText(double type) {
    return "is of the family " + NumberText(type) + ", which no player knows, where one from " +
           NumberText(static_cast<double>(eCommandType::Nop)) + " to " +
           NumberText(static_cast<double>(eCommandType::CompareSetAndLinkSIns)) + " belongs";
}

bool IsSetOperationOf(double type, double code) {
    if (!SetsParameter(type)) return true;
    return IsWhole(code, static_cast<double>(eSetOperation::Move),
                   static_cast<double>(eSetOperation::ExclusiveOr));
}

void RequireMenuCommands(const AVTree& root) {
    const AVTree* const sessions = SubtreeOf(root.Lookup(kSessions));
    for (std::size_t index = 0; sessions && index < sessions->Size(); ++index) {
        const AVTree* const entry = SubtreeOf(sessions->At(index));
        const ConstAVTreeRef menu = entry ? entry->Lookup(kMenu) : ConstAVTreeRef();
        if (menu.IsMultiNode() && menu.ExistingNode()) CheckMenuCommands(menu.AsMultiNode());
    }
}

void RequireTitlesInOrder(const AVTree& root) {
    // A Video CD is made without the search pointers of its titles, and their order does not matter to it.
    if (!IsDVDProject(root)) return;
    const AVTreeArray* const chains = ArrayOf(root.Lookup(kChains));
    const AVTreeArray* const title_sets = ArrayOf(root.Lookup(kTitleSets));
    for (std::size_t index = 0; chains && title_sets && index < title_sets->Size(); ++index) {
        if (const AVTree* const title_set = SubtreeOf(title_sets->At(index)))
            CheckTitleOrder(*title_set, title_sets->At(index).Name(), *chains);
    }
}

}  // namespace project_check
