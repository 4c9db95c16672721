#include "authoring/compile_menus.h"

#include <algorithm>
#include <functional>

#include "macros/menus/compiler/build_all_menus.h"
#include "macros/menus/motion/motion_menu.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "render/compositor/compositor_mgr.h"

namespace authoring {

namespace {

/// The frames that choosing thumbnails held for the pages go once the pages are drawn, or fail to be.
class LetGoOfHeldFrames {
public:
    LetGoOfHeldFrames() = default;
    LetGoOfHeldFrames(const LetGoOfHeldFrames&) = delete;
    LetGoOfHeldFrames& operator=(const LetGoOfHeldFrames&) = delete;
    ~LetGoOfHeldFrames() {
        if (DidedCompositor::CompositorMgr* manager = DidedCompositor::CompositorMgr::GetCompositorMgr())
            manager->GetHeldFrames().Clear();
    }
};

}  // namespace

void CompileMenus(const ZREditor& project, const Tickler& tickler, Deduva::UnrecordedMenus unrecorded) {
    const LetGoOfHeldFrames let_go;
    Deduva::MenuSourceFiles files;
    const auto current = [unrecorded, &files](const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
        return Deduva::IsMenuCurrent(pgc, menu, unrecorded, files);
    };
    // A motion menu that has changed is encoded again.
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (menu.IsValid() && menu.GetIsCompiled() && !current(pgc, menu)) menu.SetIsCompiled(false);
    }
    MotionMenu::BuildAllMotionMenus(project, tickler);
    if (tickler.IsCancelled()) return;
    Deduva::BuildAllMenus(project, tickler, std::not_fn(current));
}

bool HasChangedMenus(const ZREditor& project, Deduva::UnrecordedMenus unrecorded) {
    Deduva::MenuSourceFiles files;
    const auto changed = [unrecorded, &files](const PGCEditor& pgc) {
        if (!pgc.IsMenuPGC()) return false;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        return menu.IsValid() && !Deduva::IsMenuCurrent(pgc, menu, unrecorded, files);
    };
    const PGCArray pgcs = project.GetPGCArray();
    return std::ranges::any_of(pgcs, changed);
}

}  // namespace authoring
