#pragma once

#include "model/project/session_files/stream_reference.h"

class PGCEditor;
class ZREditor;

namespace MenuCore {
class MenuEditor;
}

/// The ties between menus and their program chains. Neither side stores the other's name: a program chain's
/// menu is that of the session-file entry which the first segment of its highlight track plays.
namespace MenuCoreMacros {

// These two never throw: whatever is missing on the way, the result is an invalid editor.
MenuCore::MenuEditor GetMenuForPGC(const PGCEditor& pgc);
/// The first, should several play the menu.
PGCEditor GetPGCForMenu(const MenuCore::MenuEditor& menu);

/// Throws when the program chain has no menu, or the menu no background item.
StreamReference GetMenuBackgroundStreamRef(const PGCEditor& pgc);

/// The number of menu program chains.
std::uint32_t GetMenuCount(const ZREditor& root);
/// The menu of the first of them; an invalid editor when there is none.
MenuCore::MenuEditor GetFirstMenu(const ZREditor& root);

/// Places again, where `SetMenuSubpicture` places it, each menu's subpicture over its background that lies
/// far outside the frame as one made over a picture much smaller than its template was saved: at its frame
/// in the pixels of that picture. Any other is left as it is.
void FitBackgroundSubpictures(const ZREditor& root);

/// Lays a compiled subpicture over the background. False when the menu is locked and not forced.
bool SetMenuSubpicture(const MenuCore::MenuEditor& menu, const std::string& sf_name, std::uint32_t stream_id,
                       bool force);

}  // namespace MenuCoreMacros
