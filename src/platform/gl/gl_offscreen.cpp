/*
 * Loads OSMesa at run time and renders OpenGL into a plain memory block. Every call goes through
 * one table of entry points, filled on first use, and a GlOffscreen exists only if that table was
 * complete. Drawing needs MakeCurrent first, which ties the context to its memory on the calling
 * thread, and Finish before the pixels are read.
 */
#include "platform/gl/gl_offscreen.h"

#include <GL/osmesa.h>
#include <dlfcn.h>

namespace platform {
namespace {

constexpr const char* kLibrary = "libOSMesa.so.8";
constexpr int kDepthBits = 32;

/// The library's entry points, looked up once.
struct Library {
    OSMesaContext (*create)(const int* attributes, OSMesaContext share) = nullptr;
    void (*destroy)(OSMesaContext context) = nullptr;
    GLboolean (*make_current)(OSMesaContext context, void* buffer, GLenum type, GLsizei width,
                              GLsizei height) = nullptr;
    OSMesaContext (*current)() = nullptr;
    OSMESAproc (*procedure)(const char* name) = nullptr;
    void (*finish)() = nullptr;

    // The finish pointer is left out, because Finish does without it when it is null.
    bool IsComplete() const {
        return create != nullptr && destroy != nullptr && make_current != nullptr && current != nullptr &&
               procedure != nullptr;
    }
};

template <typename Function>
void Look(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
}

const Library& TheLibrary() {
    // Initialised once even if several threads arrive together. A failed load is remembered too
    // and not tried again.
    static const Library library = [] {
        Library found;
        // The handle is never closed, as the pointers stay in use until exit. RTLD_LOCAL keeps the
        // library's OpenGL symbols from serving other libraries loaded later.
        void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return found;
        Look(handle, "OSMesaCreateContextAttribs", found.create);
        Look(handle, "OSMesaDestroyContext", found.destroy);
        Look(handle, "OSMesaMakeCurrent", found.make_current);
        Look(handle, "OSMesaGetCurrentContext", found.current);
        Look(handle, "OSMesaGetProcAddress", found.procedure);
        if (found.procedure != nullptr)
            found.finish = reinterpret_cast<void (*)()>(found.procedure("glFinish"));
        return found;
    }();
    return library;
}

}  // namespace

bool GlOffscreen::IsAvailable() { return TheLibrary().IsComplete(); }

std::unique_ptr<GlOffscreen> GlOffscreen::Create(std::int32_t width, std::int32_t height) {
    const Library& library = TheLibrary();
    if (!library.IsComplete() || width <= 0 || height <= 0) return nullptr;
    // Pairs of name and value, ended by the 0.
    const int attributes[] = {
        OSMESA_FORMAT, OSMESA_BGRA, OSMESA_DEPTH_BITS, kDepthBits, OSMESA_PROFILE, OSMESA_COMPAT_PROFILE, 0};
    OSMesaContext context = library.create(attributes, nullptr);
    if (context == nullptr) return nullptr;
    return std::unique_ptr<GlOffscreen>(new GlOffscreen(context, width, height));
}

// Four bytes a pixel, zeroed at the start: 640 by 480 takes 1,228,800 bytes. The size is computed
// in size_t so that the product does not overflow an int.
GlOffscreen::GlOffscreen(void* context, std::int32_t width, std::int32_t height)
    : context_(context),
      width_(width),
      height_(height),
      memory_(new std::uint8_t[std::size_t(width) * height * 4]()),
      pixels_(memory_.get(), std::size_t(width) * height * 4) {}

GlOffscreen::~GlOffscreen() {
    const Library& library = TheLibrary();
    // The context is let go before it is destroyed, and the memory it draws into is freed only
    // after this body.
    if (IsCurrent()) ReleaseCurrent();
    library.destroy(static_cast<OSMesaContext>(context_));
}

bool GlOffscreen::MakeCurrent() {
    return TheLibrary().make_current(static_cast<OSMesaContext>(context_), memory_.get(), GL_UNSIGNED_BYTE,
                                     width_, height_) == GL_TRUE;
}

// The context is never null, so a thread with no current context answers false.
bool GlOffscreen::IsCurrent() const { return TheLibrary().current() == context_; }

void GlOffscreen::ReleaseCurrent() {
    const Library& library = TheLibrary();
    // This is static and may run with no library loaded, so it checks. A null context and buffer
    // unbind the current one.
    if (library.IsComplete()) library.make_current(nullptr, nullptr, 0, 0, 0);
}

void GlOffscreen::Finish() {
    // glFinish acts on whichever context is current, so another one's drawing is left alone.
    if (IsCurrent() && TheLibrary().finish != nullptr) TheLibrary().finish();
}

void* GlOffscreen::Procedure(const char* name) {
    const Library& library = TheLibrary();
    return library.IsComplete() ? reinterpret_cast<void*>(library.procedure(name)) : nullptr;
}

}  // namespace platform
