#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "pixmap/win_pixmap.h"
#include "render/compositor/compositor_mgr.h"
#include "render/compositor/menu_compositor.h"
#include "render/items/overlay_item.h"

namespace test {

/// A compiler compositor that paints a known picture for each set of layers, so that the compile's handling
/// of it shows: the video layer grey 128 with a white block in its top left corner, the subpicture layer
/// white with shapes in the pattern colour, which `shapes` places, and a faint black band that counts as
/// nothing.
class PaintingCompositor : public DidedCompositor::MenuCompositor {
public:
    using MenuCompositor::MenuCompositor;

    static constexpr PiRect kCorner{PiPoint{0, 0}, PiSize(100, 50)};
    static constexpr PiRect kFaintBand{PiPoint{0, 400}, PiSize(720, 20)};
    static inline std::vector<PiRect> shapes{{PiPoint{100, 100}, PiSize(200, 100)}};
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
            for (const PiRect& shape : shapes) paint(shape, pattern);
            paint(kFaintBand, {0, 0, 0, 127});
        }
    }

protected:
    /// Items that draw nothing of their own: the picture is the compositor's.
    std::unique_ptr<DidedCompositor::CompositorItem> ConstructItem(std::uint32_t, std::uint32_t id) override {
        return std::make_unique<DidedCompositor::OverlayItem>(id, *this);
    }
};

/// A compositor manager whose compiler compositor is a `PaintingCompositor`, for as long as it lives.
struct PaintingCompositors {
    PaintingCompositors() {
        DidedCompositor::CompositorMgr::SetCompositorFactoryProc([]() -> DidedCompositor::MenuCompositor* {
            return made.emplace_back(new PaintingCompositor(0)).get();
        });
        manager->Initialize();
        PaintingCompositor::shapes = {{PiPoint{100, 100}, PiSize(200, 100)}};
        PaintingCompositor::fail = false;
    }
    ~PaintingCompositors() {
        // The compositors that the factory made are ours, and give their pictures back to the manager.
        made.clear();
        manager.reset();
        DidedCompositor::CompositorMgr::SetCompositorFactoryProc(
            &DidedCompositor::CompositorMgr::DefaultCompositorFactory);
    }

    std::unique_ptr<DidedCompositor::CompositorMgr> manager =
        std::make_unique<DidedCompositor::CompositorMgr>();
    static inline std::vector<std::unique_ptr<PaintingCompositor>> made;
};

}  // namespace test
