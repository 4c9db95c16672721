#include "render/renderers/compositor_pixmap_context.h"

#include "pixmap/gl_pixmap_context.h"
#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "pixmap/win_pixmap_utils.h"
#include "platform/gl/gl_offscreen.h"

namespace DidedCompositor {

CompositorPixmapContext::CompositorPixmapContext(std::uint32_t id) : id_(id) { ApplyClip(); }

CompositorPixmapContext::~CompositorPixmapContext() {
    if (gl_only_ == 0) {
        ReleasePixmap();
        return;
    }
    // A lent pixmap stays its lender's, who set the flag; only OpenGL's hold on it ends here.
    gl_context_.reset();
    platform::GlOffscreen::ReleaseCurrent();
    gl_device_ = nullptr;
    graphics_.Reset();
    pixmap_ = nullptr;
}

void CompositorPixmapContext::SetPixmap(Held<PIPixmap> pixmap) {
    if (pixmap_) ReleasePixmap();
    pixmap_ = std::move(pixmap);
    ResetClip();
}

void CompositorPixmapContext::ReleasePixmap() {
    if (!pixmap_) return;
    EndGLContext();
    graphics_.Reset();
    pixmap_ = nullptr;
    clip_ = {};
    ApplyClip();
}

void CompositorPixmapContext::EndGLContext() {
    if (!gl_context_) return;
    WinPIPixmapUtils().PostOpenGLDrawToPixmap(*pixmap_, gl_device_, std::move(gl_context_));
    gl_device_ = nullptr;
}

void CompositorPixmapContext::SetClip(const PiRect& clip) {
    clip_ = clip;
    ApplyClip();
}

void CompositorPixmapContext::ResetClip() {
    clip_ = pixmap_ ? pixmap_->GetBounds() : PiRect();
    ApplyClip();
}

void CompositorPixmapContext::ApplyClip() {
    auto* pixmap = InBitmapStorage(pixmap_.get());
    if (pixmap == nullptr || pixmap->GetBitmap() == nullptr) return;
    // The drawing context is held while the context holds the pixmap, so that the clip stays on it for the
    // drawing that follows.
    if (!graphics_) graphics_ = GraphicsUse(*pixmap);
    graphics_->SetClip(clip_);
}

PixmapGLContext* CompositorPixmapContext::EnsureGLContext() {
    if (pixmap_ && !gl_context_) WinPIPixmapUtils().PreOpenGLDrawToPixmap(*pixmap_, gl_device_, gl_context_);
    return gl_context_.get();
}

}  // namespace DidedCompositor
