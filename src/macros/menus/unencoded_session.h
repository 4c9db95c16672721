#pragma once

#include "schema/e_aspect_ratio_type.h"

class PGCEditor;

namespace MenuCore {
class MenuEditor;
}

namespace Deduva {

/// Gives the menu's session the video, subpicture and highlight streams that compiling the menu will fill.
void CreateUnencodedSession(const PGCEditor& menu_pgc, const MenuCore::MenuEditor& menu,
                            eAspectRatioType aspect);

}  // namespace Deduva
