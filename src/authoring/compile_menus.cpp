#include "authoring/compile_menus.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "authoring/failure.h"
#include "authoring/project.h"
#include "macros/menus/compiler/build_all_menus.h"
#include "macros/menus/motion/motion_menu.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/project_check.h"
#include "model/project/root/zr_editor.h"
#include "render/compositor/compositor_mgr.h"

namespace authoring {

namespace {

/// Whether a menu is to be compiled again.
using MenuTest = std::function<bool(const PGCEditor&, const MenuCore::MenuEditor&)>;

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

/// Compiles the menus that `again` picks: those that move first, then the others.
void CompileWhere(const ZREditor& project, const Tickler& tickler, const MenuTest& again) {
    const LetGoOfHeldFrames let_go;
    // A motion menu that has changed is encoded again.
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (menu.IsValid() && menu.GetIsCompiled() && again(pgc, menu)) menu.SetIsCompiled(false);
    }
    MotionMenu::BuildAllMotionMenus(project, tickler);
    if (tickler.IsCancelled()) return;
    Deduva::BuildAllMenus(project, tickler, again);
}

/// The program chains of the menus whose files another project has written since they were compiled.
std::set<std::string> MenusWrittenOver(const ZREditor& project) {
    std::set<std::string> chains;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        if (!pgc.IsMenuPGC()) continue;
        const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
        if (menu.IsValid() && Deduva::HasFilesWrittenSince(pgc, menu)) chains.insert(pgc.Name());
    }
    return chains;
}

}  // namespace

void CompileMenus(const ZREditor& project, const Tickler& tickler, Deduva::UnrecordedMenus unrecorded) {
    Deduva::MenuSourceFiles files;
    CompileWhere(project, tickler,
                 [unrecorded, &files](const PGCEditor& pgc, const MenuCore::MenuEditor& menu) {
                     return !Deduva::IsMenuCurrent(pgc, menu, unrecorded, files);
                 });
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

namespace {

std::unique_ptr<MenuDrafts> CompileAgain(const ZREditor& root, const Tickler& tickler, MenusAgain which) {
    constexpr Deduva::UnrecordedMenus kAsTheyAre = Deduva::UnrecordedMenus::Current;
    if (which == MenusAgain::NotCurrent) {
        if (!HasChangedMenus(root, kAsTheyAre)) return nullptr;
        auto drafts = std::make_unique<MenuDrafts>(root);
        CompileMenus(root, tickler, kAsTheyAre);
        return drafts;
    }
    const std::set<std::string> chains = MenusWrittenOver(root);
    if (chains.empty()) return nullptr;
    auto drafts = std::make_unique<MenuDrafts>(root);
    CompileWhere(root, tickler, [&chains](const PGCEditor& pgc, const MenuCore::MenuEditor&) {
        return chains.contains(pgc.Name());
    });
    return drafts;
}

}  // namespace

std::unique_ptr<MenuDrafts> CompileMenusForItself(const Project& project, const Tickler& tickler,
                                                  MenusAgain which) {
    return WorkingOn(project.File(), [&]() -> std::unique_ptr<MenuDrafts> {
        const ZREditor& root = project.Root();
        std::unique_ptr<MenuDrafts> drafts = CompileAgain(root, tickler, which);
        // The stills of the menus that stay as they were compiled are read as their sessions describe them.
        project_check::RequireMenuStillsAsEncoded(root);
        return drafts;
    });
}

}  // namespace authoring
