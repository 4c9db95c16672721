// OpenGL drawing into a pixmap, or into a window's client pixmap.

#include <memory>
#include <string>
#include <string_view>

#include "pixmap/gl_pixmap_context.h"
#include "pixmap/pixmap.h"
#include "pixmap/win_pixmap_utils.h"
#include "platform/diagnostics.h"
#include "platform/gl/gl_offscreen.h"

namespace {

/// Makes an OpenGL context over a device; `owner` names the operation in what it reports.
bool BeginOpenGL(PIPixmap& target, PIPixmap*& device, std::unique_ptr<PixmapGLContext>& context,
                 std::string_view owner) {
    const bool drawable = target.GetDepth() == 24 || target.GetDepth() == 32;
    if (!drawable || !platform::GlOffscreen::IsAvailable()) {
        platform::WriteDiagnostic(std::string(owner) + "::ChoosePixelFormat Failed.\n");
        return false;
    }
    std::unique_ptr<PixmapGLContext> made = PixmapGLContext::Create(target);
    if (!made) {
        platform::WriteDiagnostic(std::string(owner) + "::SetPixelFormat Failed\n");
        return false;
    }
    const bool current = made->MakeCurrent();
    device = &target;
    context = std::move(made);
    return current;
}

bool EndOpenGL(std::unique_ptr<PixmapGLContext> context) {
    platform::GlOffscreen::ReleaseCurrent();
    if (!context) {
        platform::WriteDiagnostic("PostOpenGLDrawToPixmap::wglDeleteContext Failed.\n");
        return false;
    }
    context.reset();
    return true;
}

}  // namespace

bool WinPIPixmapUtils::PreOpenGLDrawToPixmap(PIPixmap& pixmap, PIPixmap*& device,
                                             std::unique_ptr<PixmapGLContext>& context) const {
    return BeginOpenGL(pixmap, device, context, "PreOpenGLDrawToPixmap");
}

bool WinPIPixmapUtils::PostOpenGLDrawToPixmap(PIPixmap&, PIPixmap*,
                                              std::unique_ptr<PixmapGLContext> context) const {
    return EndOpenGL(std::move(context));
}

bool WinPIPixmapUtils::PreOpenGLDrawToWindow(PIPixmap* window_device, PIPixmap*& device,
                                             std::unique_ptr<PixmapGLContext>& context) const {
    if (window_device == nullptr) return false;
    return BeginOpenGL(*window_device, device, context, "PreOpenGLDrawToWindow");
}

bool WinPIPixmapUtils::PostOpenGLDrawToWindow(PIPixmap*, PIPixmap*,
                                              std::unique_ptr<PixmapGLContext> context) const {
    return EndOpenGL(std::move(context));
}
