#pragma once

#include <cstdint>
#include <memory>

#include "decoders/factory/av_decoder_api.h"

namespace DirectShow {
class Filter;
}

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
    /// The rectangle is in picture coordinates, right and bottom excluded.
    bool SetHighlight(WindowHandle window, std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom, const ColorTable& colours);

private:
    std::shared_ptr<DirectShow::Filter> renderer_;
    bool use_vmr9_ = true;
};
