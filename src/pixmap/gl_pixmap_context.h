#pragma once

#include <memory>

namespace platform {
class GlOffscreen;
}
class PIPixmap;

/// An OpenGL context that draws into a 24- or 32-bit pixmap: it starts with the pixmap's picture once it is
/// first made current, and each `Flush` and the end of the context put what was drawn back into the pixmap.
/// OpenGL's alpha is a colour like the others, so a 32-bit pixmap takes it as OpenGL left it.
class PixmapGLContext {
public:
    /// Null when the pixmap has another depth, or no OpenGL context can be made.
    static std::unique_ptr<PixmapGLContext> Create(PIPixmap& target);

    PixmapGLContext(const PixmapGLContext&) = delete;
    PixmapGLContext& operator=(const PixmapGLContext&) = delete;
    /// Puts the drawing back, and leaves no context current when this one is.
    ~PixmapGLContext();

    PIPixmap& GetTarget() const { return target_; }

    /// Draws into this context's pixmap from now on, on the calling thread.
    bool MakeCurrent();
    bool IsCurrent() const;

    /// Finishes what was drawn and puts it into the pixmap.
    void Flush();

private:
    PixmapGLContext(PIPixmap& target, std::unique_ptr<platform::GlOffscreen> context);

    void ReadTarget();
    void Upload();
    void WriteTarget();

    PIPixmap& target_;
    std::unique_ptr<platform::GlOffscreen> context_;
    bool uploaded_ = false;  ///< Whether the context holds the pixmap's picture, to give back.
};
