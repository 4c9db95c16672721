/*
 * Opens the session of the menu's parent and creates its still, subpicture and highlight streams
 * in turn, with a second still for VCD projects.
 */
#include "macros/menus/unencoded_session.h"

#include "macros/menus/menu_streams.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"

namespace Deduva {

void CreateUnencodedSession(const PGCEditor& menu_pgc, const MenuCore::MenuEditor& menu,
                            eAspectRatioType aspect) {
    const SFEditor entry = menu.GetParent();
    BasicSessionFileMgr session(entry, 0);
    GetMenuStillStream(session, menu_pgc, menu, aspect);
    // The inner call runs first and creates the subpicture stream; what it returns is handed on to
    // ForgetOldEncoding.
    ForgetOldEncoding(menu, GetMenuSubpictureStream(session, kMenuSubpictureStreamID, menu_pgc, menu));
    GetMenuHighlightStream(session, menu_pgc, menu);
    if (entry.GetParentZR().GetProjectType() == eProjectType::VCD)
        GetMenuSecondStillStream(session, menu_pgc, menu);
}

}  // namespace Deduva
