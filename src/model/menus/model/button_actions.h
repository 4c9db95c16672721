#pragma once

#include "schema/deduva/segment.h"

class ZREditor;

namespace MenuCore {
class CollectedButtons;
class MenuEditor;
}  // namespace MenuCore

// A disc runs the commands that a highlight segment lists for its buttons, not those of the menu's items.
namespace Deduva {

/// Appends an action for each button, in the order of their numbers: its item's name and a copy of its
/// commands.
void UpdateMenuButtonActions(const MenuCore::MenuEditor& menu, const ButtonActionArray& actions);
void UpdateMenuButtonActions(const MenuCore::CollectedButtons& buttons, const ButtonActionArray& actions);

/// Replaces the actions of every segment that plays a menu on the first highlight track of its program chain.
void UpdateAllMenuButtonActions(const ZREditor& root);

}  // namespace Deduva
