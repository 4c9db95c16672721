#pragma once

#include <string>

#include "model/menus/templates/template_map.h"

/// The changes that automatic menu building makes to the groups of a template menu. Each finds the group of
/// a keyword and number and does nothing when the menu has none. Every write is an undoable change of an
/// item; none opens an undo action of its own.
namespace MenuTemplate {

/// Raises the link item's change counter for the page buttons, which are drawn anew when they appear.
void EnableItems(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
void EnableItems(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);
/// Clears the group, then disables and deselects every item of it.
void DisableItem(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
void DisableItem(const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);
/// Empties the text, makes the link lead nowhere and forgets the thumbnail's position.
void ClearItem(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);

/// Writes the text item's text and fits its height to it.
void SetItemText(const std::u16string& text, const MenuCore::MenuEditor& menu, Keyword keyword,
                 std::int32_t number);
void SetItemText(const std::u16string& text, const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);
void SetItemTextUserEdited(bool edited, const MenuCore::MenuEditor& menu, Keyword keyword,
                           std::int32_t number);
void SetItemTextUserEdited(bool edited, const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);

/// Makes the first command a jump to the target by name, or, for an invalid target, a link that leads
/// nowhere. `return_button` is the button that a menu target highlights on arrival. Later commands stay.
void SetItemLink(const PGCEditor& target, const EntryPointEditor& entry_point, std::uint32_t return_button,
                 const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);
void SetItemLink(const PGCEditor& target, const EntryPointEditor& entry_point, std::uint32_t return_button,
                 const PGCEditor& menu_pgc, Keyword keyword, std::int32_t number);
void ClearItemLink(const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);

/// The group's commands become a copy of `source`; an empty or invalid source disables the group.
void CopyItemCommands(const CommandArray& source, const MenuCore::MenuEditor& menu, Keyword keyword,
                      std::int32_t number);
/// Copies commands, thumbnail position, text and enabled state from one group to another, of the same menu
/// or another page. A missing source disables the target.
void CopyItem(const MenuCore::MenuEditor& source_menu, Keyword source_keyword, std::int32_t source_number,
              const MenuCore::MenuEditor& target_menu, Keyword target_keyword, std::int32_t target_number);
/// Moves every item of the group by one offset, so that its anchor lands on `point`. Locks are not consulted.
void MoveItemsTo(PiFPoint point, const MenuCore::MenuEditor& menu, Keyword keyword, std::int32_t number);

}  // namespace MenuTemplate
