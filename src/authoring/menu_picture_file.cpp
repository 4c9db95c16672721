/*
 * Draws one menu of a project and writes it as a BMP file. `WriteMenuPicture` finds the menu, has
 * `DrawPicture` render it in memory, and then passes the result to `WritePicture`, which decides
 * whether the output may be replaced and writes it through a draft.
 */
#include "authoring/menu_picture_file.h"

#include <memory>

#include "authoring/compile_menus.h"
#include "authoring/failure.h"
#include "authoring/input_files.h"
#include "authoring/player_menu_picture.h"
#include "authoring/project.h"
#include "model/project/pgc/pgc_editor.h"
#include "pixmap/bmp_file.h"
#include "pixmap/win_pixmap.h"
#include "platform/file_system.h"
#include "render/compositor/compositor_mgr.h"
#include "storage/files/file_utilities.h"

namespace authoring {
namespace {

std::unique_ptr<WinPIPixmap> DrawPicture(const Project& project, const PGCEditor& menu,
                                         const MenuLayers& layers) {
    // The manager and the menu drafts are locals here, so both last until the picture is drawn.
    DidedCompositor::CompositorMgr manager;
    manager.Initialize();
    // The menus whose files another project in the folder has written over are shown as a build makes them.
    const std::unique_ptr<MenuDrafts> menus = CompileMenusForItself(project, {}, MenusAgain::WrittenOver);
    return WorkingOn(project.File(), [&] {
        std::unique_ptr<WinPIPixmap> shown;
        // The player's picture is tried just for video without highlights; where it gives null,
        // the layers are drawn instead.
        if (layers.video && !layers.highlight) shown = DrawPlayerMenuPicture(menu, layers.subpicture);
        return shown ? std::move(shown) : DidedCompositor::DrawMenuPicture(menu, layers);
    });
}

void WritePicture(const WinPIPixmap& picture, const FileSpec& output, const Project& project, bool replace) {
    // A link counts as something there even where `Exists` says no.
    if (output.Exists() || platform::IsSymbolicLink(output.FullPath())) {
        // Asked before `replace` is looked at, so that `replace` cannot override this refusal.
        if (ProjectNeeds(project.Root(), output)) {
            throw Failure(output, "The project is made from this, so the picture cannot replace it");
        }
        if (!replace) throw Failure(output, "It exists already; --force replaces it");
    }
    try {
        FileUtilities::FileReplacement replacement(output);
        SetBinaryFileData(replacement.Draft(), BmpFileOf(picture.ExportPackDIB()));
        replacement.Commit();
    } catch (const std::exception& error) {
        // What befalls the draft befalls the picture.
        if (IsCancellation(error)) throw;
        // A cancellation has gone on unchanged by now; any other error is told of the output, not
        // of the draft's path.
        throw Failure(output, Describe(error));
    }
}

}  // namespace

PictureSize WriteMenuPicture(const Project& project, const std::string& menu, const MenuLayers& layers,
                             const FileSpec& output, bool replace) {
    // No part of a project has an empty name, and the tree refuses to look one up.
    const PGCEditor menu_pgc =
        menu.empty() ? PGCEditor() : DidedCompositor::FindMenuPGC(project.Root(), menu);
    if (!menu_pgc.IsValid()) throw Failure(project.File(), "It has no menu named \"" + menu + "\"");
    // Drawn before the output is touched, so a menu that fails to draw leaves an existing picture
    // as it was.
    const std::unique_ptr<WinPIPixmap> picture = DrawPicture(project, menu_pgc, layers);
    WritePicture(*picture, output, project, replace);
    return {picture->GetWidth(), picture->GetHeight()};
}

}  // namespace authoring
