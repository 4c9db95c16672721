#pragma once

#include <optional>
#include <string>

#include "model/project/navigation/jump_commands.h"
#include "model/project/pgc/pgc_editor.h"

namespace MenuCore {
class HLILayerEditor;
class MenuEditor;
class MenuItemEditor;
}  // namespace MenuCore

/// Where the item's first jump leads; empty when it has no jump, which is `msg::kMenuItemHasNoLink`.
std::optional<JumpDestination> GetMenuItemLink(const MenuCore::MenuItemEditor& item);

/// Each is an invalid editor when the jump does not name one that exists.
struct LinkTarget {
    PGCEditor pgc;
    EntryPointEditor entry_point;
};

std::optional<LinkTarget> GetMenuItemLinkTarget(const ZREditor& root, const MenuCore::MenuItemEditor& item);

namespace Deduva {

/// Starts the item's highlight layer afresh, without a button number, and gives it one jump.
void LinkMenuItemToEntryPoint(const MenuCore::MenuItemEditor& item, const PGCEditor& pgc,
                              const EntryPointEditor& entry_point);

/// The number after the menu's highest. Past the 36 that a menu can have, throws `msg::kInvalidButtonNumber`,
/// naming what would be the button where `what` says it: "its layer "chapter 37 J"".
void AssignNextButtonNumber(const MenuCore::MenuEditor& menu, const MenuCore::HLILayerEditor& layer,
                            const std::string& what = "");

}  // namespace Deduva
