#pragma once

#include <cstdint>
#include <memory>

#include "core/util/geometry.h"
#include "pixmap/win_pixmap.h"
#include "render/renderers/held.h"

class PixmapGLContext;

namespace DidedCompositor {

/// What a render bot draws into: a pixmap, owned or borrowed, the clip that drawing into it keeps to, and
/// the OpenGL context that the OpenGL bot makes over it on first use. The compositor manager files contexts
/// by their id.
class CompositorPixmapContext {
public:
    explicit CompositorPixmapContext(std::uint32_t id);
    CompositorPixmapContext(const CompositorPixmapContext&) = delete;
    CompositorPixmapContext& operator=(const CompositorPixmapContext&) = delete;
    /// Lets go of the pixmap; with the OpenGL-only flag set, of its OpenGL context alone.
    virtual ~CompositorPixmapContext();

    std::uint32_t GetId() const { return id_; }

    PIPixmap* GetPixmap() const { return pixmap_.get(); }
    bool OwnsPixmap() const { return pixmap_.Owns(); }
    /// Holds `pixmap`, handed over or lent, in place of the one held, which goes as `ReleasePixmap` lets it;
    /// the clip becomes the whole new pixmap.
    void SetPixmap(Held<PIPixmap> pixmap);
    /// Puts OpenGL's drawing back into the pixmap and ends its context, deletes the pixmap when it was handed
    /// over, and leaves the context without one and with an empty clip.
    void ReleasePixmap();

    /// The part of the pixmap that drawing into it may change.
    void SetClip(const PiRect& clip);
    PiRect GetClip() const { return clip_; }
    /// The whole pixmap, or empty without one.
    void ResetClip();

    /// The OpenGL context over the pixmap, made on the first call; null when none can be made.
    PixmapGLContext* EnsureGLContext();
    PixmapGLContext* GetGLContext() const { return gl_context_.get(); }

    std::int32_t GetGLOnly() const { return gl_only_; }
    void SetGLOnly(std::int32_t gl_only) { gl_only_ = gl_only; }

private:
    void ApplyClip();
    void EndGLContext();

    std::uint32_t id_;
    Held<PIPixmap> pixmap_;
    PIPixmap* gl_device_ = nullptr;
    std::unique_ptr<PixmapGLContext> gl_context_;
    std::int32_t gl_only_ = 0;
    PiRect clip_;
    GraphicsUse graphics_;  ///< The pixmap's drawing context, held so that the clip stays on it.
};

}  // namespace DidedCompositor
