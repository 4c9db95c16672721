#include "decoders/directshow/subpicture_renderer.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/graph/filter.h"

namespace {

bool g_ntsc = true;

}  // namespace

VorodoSubpictureRenderer::VorodoSubpictureRenderer(std::shared_ptr<DirectShow::Filter> renderer,
                                                   bool use_vmr9)
    : renderer_(std::move(renderer)), use_vmr9_(use_vmr9) {}

VorodoSubpictureRenderer::~VorodoSubpictureRenderer() = default;

void VorodoSubpictureRenderer::SetNativeVideoSize(bool ntsc) { g_ntsc = ntsc; }

// Drawing the overlay into the mixing renderer's bitmap is not here yet.
bool VorodoSubpictureRenderer::SetSubpicture(WindowHandle, const WinPIPixmap*, std::int32_t, std::int32_t,
                                             const ColorTable&) {
    QK_X::ThrowDVDErr(msg::kUnimplemented);
}

bool VorodoSubpictureRenderer::SetHighlight(WindowHandle, std::int32_t, std::int32_t, std::int32_t,
                                            std::int32_t, const ColorTable&) {
    QK_X::ThrowDVDErr(msg::kUnimplemented);
}
