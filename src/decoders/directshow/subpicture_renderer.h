#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "decoders/factory/av_decoder_api.h"

class WinPIPixmap;

namespace DirectShow {
class Filter;
struct AlphaBitmap;
}  // namespace DirectShow

/// Lays a DVD subpicture and its highlight over the video of a playing graph, as the alpha bitmap of the
/// graph's mixing renderer, placed in fractions of the native DVD frame.
class VorodoSubpictureRenderer {
public:
    using WindowHandle = WindowSystem::WindowHandle;
    using ColorTable = AVDecoderAPI::ColorTable;

    /// `renderer` is the mixing renderer 9 when `use_vmr9`, else the mixing renderer 7; it may be null.
    VorodoSubpictureRenderer(std::shared_ptr<DirectShow::Filter> renderer, bool use_vmr9);
    VorodoSubpictureRenderer(const VorodoSubpictureRenderer&) = delete;
    VorodoSubpictureRenderer& operator=(const VorodoSubpictureRenderer&) = delete;
    virtual ~VorodoSubpictureRenderer();

    /// 720 x 480 for NTSC, 720 x 576 for PAL; shared by every renderer.
    static void SetNativeVideoSize(bool ntsc);

    /// `pixmap` holds colour indices, 8 bits a pixel; null or empty switches the overlay off.
    bool SetSubpicture(WindowHandle window, const WinPIPixmap* pixmap, std::int32_t top, std::int32_t left,
                       const ColorTable& colours);
    /// The rectangle is in picture coordinates, right and bottom excluded. Without a subpicture it
    /// changes nothing; a reversed rectangle is refused.
    bool SetHighlight(WindowHandle window, std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom, const ColorTable& colours);

    /// Switches the mixing renderer's alpha bitmap off; true when it has none to switch.
    bool DisableAlphaBitmap();

private:
    /// A rectangle of the subpicture, in its own coordinates, top row 0; right and bottom excluded.
    struct Area {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        bool Contains(std::int32_t x, std::int32_t y) const {
            return x >= left && x < right && y >= top && y < bottom;
        }
    };

    bool Render(WindowHandle window);
    bool DrawWithVMR9(WindowHandle window, const DirectShow::AlphaBitmap& bitmap);
    bool DrawWithVMR7(WindowHandle window, const DirectShow::AlphaBitmap& bitmap);

    std::shared_ptr<DirectShow::Filter> renderer_;
    std::unique_ptr<WinPIPixmap> pixmap_;
    ColorTable subpicture_colours_{};
    ColorTable highlight_colours_{};
    std::int32_t top_ = 0;
    std::int32_t left_ = 0;
    Area highlight_;
    bool use_vmr9_ = true;
};
