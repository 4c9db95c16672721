/*
 * Finds the program chain that plays a named menu and renders such a menu once into a picture of
 * its own. The drawing is done by a temporary compositor, which is bound to the menu, sized, given
 * its layers, cleared and drawn, in that order. Its pixels are then copied out before it is reset.
 */
#include "render/compositor/menu_picture.h"

#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/settings/zr_overview_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"

namespace DidedCompositor {
namespace {

constexpr std::uint32_t kFrameWidth = frame_size::kFullWidth;
constexpr std::uint32_t kNtscLines = frame_size::kNTSCHeight;
constexpr std::uint32_t kPalLines = frame_size::kPALHeight;

// Not filed with the manager: the picture is all that outlives it.
constexpr std::uint32_t kUnfiledCompositor = 0;

}  // namespace

PGCEditor FindMenuPGC(const ZREditor& root, const std::string& name) {
    const PGCArray pgcs = root.GetPGCArray();
    if (pgcs.Has(name)) {
        const PGCEditor pgc = pgcs.Get(name);
        // A chain of this name that plays no menu does not end the search: the session-file entry
        // of the same name is tried next.
        if (MenuCoreMacros::GetMenuForPGC(pgc).IsValid()) return pgc;
    }
    const SFEditor entry = root.GetSF(name);
    if (entry.IsValid() && entry.GetIsMenu()) return MenuCoreMacros::GetPGCForMenu(entry.GetMenuEditor());
    return {};
}

std::unique_ptr<WinPIPixmap> DrawMenuPicture(const PGCEditor& menu_pgc, const MenuLayers& layers) {
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(menu_pgc);
    if (!menu.IsValid()) QK_X::ThrowQKErr(QK_X::kAssertionCode, "The program chain plays no menu");
    const std::uint32_t lines = menu_pgc.GetZREditor().GetZROverview().GetIsNTSC() ? kNtscLines : kPalLines;

    MenuCompositor compositor(kUnfiledCompositor);
    // Bound before sizing, because `SetDestSize` consults the menu and lays existing items out
    // again for the new size.
    compositor.SetEditors(menu, menu_pgc, false, false);
    compositor.SetDestSize(kFrameWidth, lines);
    compositor.SetVideoEnabled(layers.video);
    compositor.SetSubpictureEnabled(layers.subpicture);
    compositor.SetHighlightEnabled(layers.highlight);
    // Items are drawn over what the pixmap holds, and switching a layer on clears nothing, so the
    // black ground is laid here.
    compositor.ClearPixmap();
    compositor.UpdateAll();

    // The colours as drawn, line by line: the frame is opaque, and its alpha goes.
    const WinPIPixmap& drawn = *compositor.GetPixmapPtr();
    auto picture = std::make_unique<WinPIPixmap>(drawn.GetWidth(), drawn.GetHeight(), 24);
    {
        const PixLock from(drawn);
        const PixLock to(*picture);
        // `RowOfLine` is asked of each picture separately, so the lines match even if the two
        // store their rows in opposite orders.
        for (std::int32_t y = 0; y < drawn.GetHeight(); ++y) {
            for (std::int32_t x = 0; x < drawn.GetWidth(); ++x) {
                picture->SetRGB(picture->RowOfLine(y), x, drawn.GetRGB(drawn.RowOfLine(y), x));
            }
        }
    }
    compositor.ResetData(true);
    return picture;
}

}  // namespace DidedCompositor
