#pragma once

#include <functional>
#include <memory>

#include "core/util/color_conversion.h"
#include "macros/menus/menu_compiler_fixture.h"
#include "macros/project/project_folders.h"
#include "menus/model/color_info_editor.h"
#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/overlay_item.h"
#include "streams/highlight/hli_color_editor.h"

/// A compiler compositor that paints a known picture for each set of layers, so that the compile's handling
/// of it shows: the video layer grey 128 with a white block in its top left corner, the subpicture layer
/// white with a shape in the pattern colour, which `shape` places, and a faint black band that counts as
/// nothing.
class PaintingCompositor : public DidedCompositor::MenuCompositor {
public:
    using MenuCompositor::MenuCompositor;

    static constexpr PiRect kCorner{PiPoint{0, 0}, PiSize(100, 50)};
    static constexpr PiRect kFaintBand{PiPoint{0, 400}, PiSize(720, 20)};
    static inline PiRect shape{PiPoint{100, 100}, PiSize(200, 100)};
    static inline PixelColor pattern{200, 0, 0};
    static inline bool fail = false;

    void UpdateAll() override {
        MenuCompositor::UpdateAll();
        if (fail) throw std::runtime_error("cannot draw");
        WinPIPixmap& picture = *GetPixmapPtr();
        const PixLock lock(picture);
        const auto paint = [&](const PiRect& area, PixelColor color) {
            for (std::int32_t y = area.y; y < area.y + area.height; ++y)
                for (std::int32_t x = area.x; x < area.x + area.width; ++x)
                    picture.SetRGBA(picture.RowOfLine(y), x, color);
        };
        const PiRect frame{PiPoint{}, PiSize(static_cast<std::int32_t>(GetDestWidth()),
                                             static_cast<std::int32_t>(GetDestHeight()))};
        if (IsVideoEnabled()) {
            paint(frame, {128, 128, 128});
            paint(kCorner, {255, 255, 255});
        } else if (IsSubpictureEnabled()) {
            paint(frame, {255, 255, 255});
            paint(shape, pattern);
            paint(kFaintBand, {0, 0, 0, 127});
        }
    }

protected:
    /// Items that draw nothing of their own: the picture is the compositor's.
    std::unique_ptr<DidedCompositor::CompositorItem> ConstructItem(std::uint32_t, std::uint32_t id) override {
        return std::make_unique<DidedCompositor::OverlayItem>(id, *this);
    }
};

/// A project's menu compiled through the painting compositor: the menu's subpicture colours are palette
/// entries 0 to 3, entry 1 the pattern colour, and its contrasts 0, 15, 15, 15.
class MenuPaintingFixture : public MenuCompilerFixture {
protected:
    MenuPaintingFixture() {
        DidedCompositor::CompositorMgr::SetCompositorFactoryProc(
            []() -> DidedCompositor::MenuCompositor* { return new PaintingCompositor(0); });
        manager_->Initialize();
        PaintingCompositor::shape = {PiPoint{100, 100}, PiSize(200, 100)};
        PaintingCompositor::fail = false;

        const MenuCore::ColorInfoEditor colors = menu_.GetColorInfo();
        colors.GetSPUColor().SetColors({0, 1, 2, 3});
        colors.GetSPUContrast().SetColors({0, 15, 15, 15});
        pgc_.SetUseGlobalPalette(false);
        const PixelColor pattern = PaintingCompositor::pattern;
        pgc_.SetPaletteEntry(1, ColorConversion::RGBToLCrCb(pattern.red, pattern.green, pattern.blue));
        pgc_.SetPaletteEntry(2, ColorConversion::RGBToLCrCb(0, 200, 0));
        pgc_.SetPaletteEntry(3, ColorConversion::RGBToLCrCb(0, 0, 200));
    }
    ~MenuPaintingFixture() override {
        manager_.reset();
        DidedCompositor::CompositorMgr::SetCompositorFactoryProc(
            &DidedCompositor::CompositorMgr::DefaultCompositorFactory);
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

    std::unique_ptr<DidedCompositor::CompositorMgr> manager_ =
        std::make_unique<DidedCompositor::CompositorMgr>();
};
