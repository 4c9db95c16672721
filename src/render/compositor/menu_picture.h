#pragma once

#include <memory>
#include <string>

class PGCEditor;
class WinPIPixmap;
class ZREditor;

namespace DidedCompositor {

/// What a picture of a menu shows: its pictures and texts, the shapes of its buttons in their highlight
/// colours, and the frames and numbers of the authoring view.
struct MenuLayers {
    bool video = true;
    bool subpicture = true;
    bool highlight = false;
};

/// The menu program chain of that name, or else the one that plays the menu of the session-file entry of
/// that name; an invalid editor when there is neither.
PGCEditor FindMenuPGC(const ZREditor& root, const std::string& name);

/// The menu that `menu_pgc` plays, drawn whole into a new 24-bit picture of the project's frame, 720 x 480
/// or 720 x 576. Needs the compositor manager, and throws what drawing throws. Writes what attaching items
/// writes into the project, and saves nothing.
std::unique_ptr<WinPIPixmap> DrawMenuPicture(const PGCEditor& menu_pgc, const MenuLayers& layers);

}  // namespace DidedCompositor
