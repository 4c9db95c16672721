/*
 * Lets OpenGL draw into a pixmap by way of an offscreen context: the constructor reads the pixmap
 * into the context's pixel buffer, MakeCurrent draws that picture into the context, and Flush and
 * the destructor copy the result back. Until the picture is uploaded nothing is written back, so a
 * context that was never made current leaves the pixmap as it was. The pixmap is held by reference
 * and must outlive the context.
 */
#include "pixmap/gl_pixmap_context.h"

#include <vector>

#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_types.h"

namespace {

namespace gl = platform::gl;

constexpr std::size_t kBytesPerPixel = 4;

}  // namespace

std::unique_ptr<PixmapGLContext> PixmapGLContext::Create(PIPixmap& target) {
    if (target.GetDepth() != 24 && target.GetDepth() != 32) return nullptr;
    std::unique_ptr<platform::GlOffscreen> context =
        platform::GlOffscreen::Create(target.GetWidth(), target.GetHeight());
    if (!context) return nullptr;
    return std::unique_ptr<PixmapGLContext>(new PixmapGLContext(target, std::move(context)));
}

PixmapGLContext::PixmapGLContext(PIPixmap& target, std::unique_ptr<platform::GlOffscreen> context)
    : target_(target), context_(std::move(context)) {
    ReadTarget();
}

PixmapGLContext::~PixmapGLContext() {
    if (!uploaded_) return;
    context_->Finish();
    WriteTarget();
}

bool PixmapGLContext::MakeCurrent() {
    if (!context_->MakeCurrent()) return false;
    // Uploading issues OpenGL calls, which need a current context, so it waits until here. While
    // `uploaded_` stays false, every further call tries again.
    if (!uploaded_) Upload();
    return true;
}

void PixmapGLContext::Upload() {
    // The library draws into a buffer of its own, which starts as the pixmap only once it is drawn there.
    // A fresh context maps (-1, -1) to the lower left corner.
    const auto raster_pos =
        reinterpret_cast<void (*)(gl::Int, gl::Int)>(platform::GlOffscreen::Procedure("glRasterPos2i"));
    const auto draw_pixels =
        reinterpret_cast<void (*)(gl::Sizei, gl::Sizei, gl::Enum, gl::Enum, const void*)>(
            platform::GlOffscreen::Procedure("glDrawPixels"));
    if (raster_pos == nullptr || draw_pixels == nullptr) return;
    raster_pos(-1, -1);
    draw_pixels(context_->Width(), context_->Height(), gl::kBgra, gl::kUnsignedByte,
                context_->Pixels().data());
    uploaded_ = true;
}

bool PixmapGLContext::IsCurrent() const { return context_->IsCurrent(); }

void PixmapGLContext::Flush() {
    if (!uploaded_) return;
    // Drawing may still be pending; it has to be finished before the buffer is read.
    context_->Finish();
    WriteTarget();
}

// OpenGL's rows run from the bottom of the picture up.

void PixmapGLContext::ReadTarget() {
    const PixLock lock(target_);
    const std::int32_t height = context_->Height();
    std::vector<PixelColor> line(context_->Width());
    for (std::int32_t y = 0; y < height; ++y) {
        ReadPixelRow(target_, target_.RowOfLine(y), 0, line);
        std::uint8_t* row = context_->Pixels().data() + (height - 1 - y) * line.size() * kBytesPerPixel;
        for (std::size_t x = 0; x < line.size(); ++x) StoreBgra(row + x * kBytesPerPixel, line[x]);
    }
}

// Every line is overwritten from the buffer, so changes made to the pixmap by other means since
// ReadTarget are lost.
void PixmapGLContext::WriteTarget() {
    const PixLock lock(target_);
    const std::int32_t height = context_->Height();
    std::vector<PixelColor> line(context_->Width());
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = context_->Pixels().data() + (height - 1 - y) * line.size() * kBytesPerPixel;
        for (std::size_t x = 0; x < line.size(); ++x) line[x] = LoadBgra(row + x * kBytesPerPixel);
        WritePixelRow(target_, target_.RowOfLine(y), 0, line);
    }
}
