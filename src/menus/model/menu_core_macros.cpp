#include "menus/model/menu_core_macros.h"

#include <exception>

#include "project/pgc/pgc_editor.h"
#include "project/root/zr_editor.h"
#include "project/session_files/sf_editor.h"
#include "schema/menu_core/menu.h"

namespace MenuCoreMacros {

MenuCore::MenuEditor GetMenuForPGC(const PGCEditor& pgc) {
    try {
        const StreamRefEditor played = pgc.GetFirstHLITrack().GetSegment(0).GetSegmentStreamRef();
        return pgc.GetZREditor().GetSF(played.GetSFRef()).GetMenuEditor();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace MenuCoreMacros
