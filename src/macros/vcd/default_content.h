#pragma once

#include <cstdint>

class EntryPointEditor;
class ZREditor;

namespace MenuCore {
class MenuItemEditor;
}

// What a Video CD or Super Video CD needs and a project may lack: a menu that leads to the titles, and a
// title. The formatter asks for both before it plans the disc; neither applies to a DVD-Video project.
namespace VCDMacroUtils {

/// When no menu has buttons: a black menu with a button for each title, on pages that lead to one another
/// when there are more titles than a menu has buttons. True when one was made.
bool MakeDefaultVCDMenu(const ZREditor& project);

/// The pages of the menu that `MakeDefaultVCDMenu` makes for the project's titles.
std::uint32_t CountDefaultMenuPages(const ZREditor& project);

/// When no title holds a movie: a title of one black still. Always false.
bool MakeDummyVCDMovie(const ZREditor& project);

}  // namespace VCDMacroUtils

/// Makes the item a button that jumps to the entry point, with the number that it had as a button, or else
/// the next free one of its menu. One step to undo.
void RelinkMenuItemKeepingButton(const MenuCore::MenuItemEditor& item, const EntryPointEditor& entry_point);
