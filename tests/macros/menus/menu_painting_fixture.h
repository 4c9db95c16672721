#pragma once

#include <functional>
#include <memory>

#include "core/util/color_conversion.h"
#include "macros/menus/menu_compiler_fixture.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/color_info_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "support/painting_compositor.h"

/// A project's menu compiled through the painting compositor: the menu's subpicture colours are palette
/// entries 0 to 3, entry 1 the pattern colour, and its contrasts 0, 15, 15, 15.
class MenuPaintingFixture : public MenuCompilerFixture {
protected:
    MenuPaintingFixture() {
        const MenuCore::ColorInfoEditor colors = menu_.GetColorInfo();
        colors.GetSPUColor().SetColors({0, 1, 2, 3});
        colors.GetSPUContrast().SetColors({0, 15, 15, 15});
        pgc_.SetUseGlobalPalette(false);
        const PixelColor pattern = test::PaintingCompositor::pattern;
        pgc_.SetPaletteEntry(1, ColorConversion::RGBToLCrCb(pattern.red, pattern.green, pattern.blue));
        pgc_.SetPaletteEntry(2, ColorConversion::RGBToLCrCb(0, 200, 0));
        pgc_.SetPaletteEntry(3, ColorConversion::RGBToLCrCb(0, 0, 200));
    }

    /// The file of one of the menu's streams.
    FileSpec MenuFile(std::uint32_t stream_id) const {
        return ZREditorMacros::GetMenusDirectory(*project_).Lookup(
            session_.GetSession().GetStream(stream_id).Name());
    }

    /// The picture values that a subpicture stream holds, top line first.
    WinPIPixmap Subpicture(std::uint32_t stream_id, std::int32_t height = 480) const {
        WinPIPixmap decoded(720, -(height - 2), 8);
        session_.GetSession().GetStream(stream_id).GetSourcePixmap(decoded);
        return decoded;
    }

    test::PaintingCompositors painting_;
    std::unique_ptr<DidedCompositor::CompositorMgr>& manager_ = painting_.manager;
};
