#pragma once

#include <string>

#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/session_files/stream_reference.h"

class SFEditor;
class ZREditor;

namespace test {

/// The session-file entries that the reference menu's pictures come from; an empty name leaves the picture
/// layer on without a picture, for a test to hand one in.
struct ReferencePictures {
    StreamReference background;  ///< A wide frame.
    StreamReference green;       ///< Opaque green.
    StreamReference half_green;  ///< Clear on the left, green on the right.
};

/// The menu that rendering is checked on, in fractions of the frame: the background, two pictures at the
/// top, three texts of three alignments and three buttons over the lower bar, all leading to title 1.
struct ReferenceMenu {
    PGCEditor pgc;  ///< The menu's program chain, "Menu 1".
    PGCEditor title;
    MenuCore::MenuEditor menu;
    MenuCore::MenuItemEditor background, img1, img2, t1, t2, t3, b1, b2, b3;
};

inline constexpr const char* kReferenceMenuName = "Menu 1";
inline constexpr const char* kReferenceFace = "DejaVu Sans";

/// Makes the menu in the menu entry `entry` of `root`, with the project's default shadow of black, opacity 1
/// and `blur`, and the palette and contrasts that give the buttons red, green and blue highlights.
ReferenceMenu MakeReferenceMenu(const ZREditor& root, const SFEditor& entry,
                                const ReferencePictures& pictures, double blur);

}  // namespace test
