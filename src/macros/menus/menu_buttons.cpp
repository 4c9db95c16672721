/*
 * Reads and writes where a menu's buttons lead, and numbers them. A link is stored as a jump
 * command that names a program chain and an entry point, so following it means looking both names
 * up in the project. Linking an item clears its highlight layer, so a number has to be assigned
 * after the link, not before.
 */
#include "macros/menus/menu_buttons.h"

#include <string>

#include "core/errors/menu_messages.h"
#include "core/errors/qk_x.h"
#include "model/menus/model/menu_editor.h"

namespace {

constexpr std::uint32_t kMostButtons = 36;

}  // namespace

std::optional<JumpDestination> GetMenuItemLink(const MenuCore::MenuItemEditor& item) {
    const CommandEditor jump = GetFirstJumpCommand(item.GetHLILayer().GetHLICommandArray());
    if (!jump.IsValid()) return std::nullopt;
    return ZevavMacroUtils::GetDestinationPGC(jump);
}

std::optional<LinkTarget> GetMenuItemLinkTarget(const ZREditor& root, const MenuCore::MenuItemEditor& item) {
    const std::optional<JumpDestination> link = GetMenuItemLink(item);
    if (!link) return std::nullopt;

    const PGCEditor pgc = FindDestinationPGC(root, *link);
    // A chain that is not found still gives a target, with both editors invalid; only an item
    // without a jump gives none. The entry point is looked up only in a valid chain.
    return LinkTarget{pgc, pgc.IsValid() ? pgc.FindEntryPoint(link->entry_point) : EntryPointEditor()};
}

namespace Deduva {

void LinkMenuItemToEntryPoint(const MenuCore::MenuItemEditor& item, const PGCEditor& pgc,
                              const EntryPointEditor& entry_point) {
    const JumpDestination destination{pgc.Name(), entry_point.Name()};
    const MenuCore::HLILayerEditor layer = item.GetHLILayer();
    layer.Clear();
    SetJumpAnywhere(layer.GetHLICommandArray().Append(), destination);
}

void AssignNextButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::HLILayerEditor& layer,
                            const std::string& what) {
    // Gaps are not filled: after buttons 1, 2 and 5 comes 6. A menu whose highest number is 36 is
    // therefore full even if lower ones are free, and the throw leaves the layer unchanged.
    const std::uint32_t highest = menu.GetHighestButtonNumber();
    if (highest >= kMostButtons) {
        QK_X::Throw(msg::kInvalidButtonNumber, (what.empty() ? "" : what + " would be ") + "button " +
                                                   std::to_string(highest + 1) + ", where a menu may have " +
                                                   std::to_string(kMostButtons) + " buttons at most");
    }
    layer.SetButtonNumber(highest + 1);
}

}  // namespace Deduva
