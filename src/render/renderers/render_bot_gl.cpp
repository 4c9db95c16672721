#include "render/renderers/render_bot_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixmap/gl_pixmap_context.h"
#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"
#include "platform/gl/gl_offscreen.h"
#include "render/items/primitives.h"
#include "render/renderers/compositor_pixmap_context.h"

namespace DidedCompositor {
namespace {

// The drawing space: one unit to a pixel from the bottom left, as wide and high as the largest picture that
// the bot was made for; depths run from 100 in front to -100 behind.
constexpr GLsizei kSpaceWidth = 2320;
constexpr GLsizei kSpaceHeight = 1200;
constexpr GLdouble kNear = 100.0;
constexpr GLdouble kFar = -100.0;

constexpr GLint kStippleFactor = 5;
constexpr GLushort kStipplePattern = 0xAAAA;

/// The OpenGL 1.1 functions that the bot calls, from the library that is loaded on first use.
struct Gl {
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    void (*ClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
    void (*Clear)(GLbitfield);
    void (*MatrixMode)(GLenum);
    void (*LoadIdentity)();
    void (*Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
    void (*BlendFunc)(GLenum, GLenum);
    void (*LineWidth)(GLfloat);
    void (*PolygonMode)(GLenum, GLenum);
    void (*LineStipple)(GLint, GLushort);
    void (*Begin)(GLenum);
    void (*End)();
    void (*Color4f)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*Color3f)(GLfloat, GLfloat, GLfloat);
    void (*Vertex3f)(GLfloat, GLfloat, GLfloat);
    void (*PixelStorei)(GLenum, GLint);
    void (*PixelZoom)(GLfloat, GLfloat);
    void (*RasterPos3i)(GLint, GLint, GLint);
    void (*DrawPixels)(GLsizei, GLsizei, GLenum, GLenum, const void*);
};

template <class Function>
bool Load(Function& function, const char* name) {
    function = reinterpret_cast<Function>(platform::GlOffscreen::Procedure(name));
    return function != nullptr;
}

/// Null when the library or one of the functions is missing.
const Gl* Functions() {
    static const Gl* const functions = [] {
        static Gl gl{};
        const bool loaded = Load(gl.Viewport, "glViewport") && Load(gl.ClearColor, "glClearColor") &&
                            Load(gl.Clear, "glClear") && Load(gl.MatrixMode, "glMatrixMode") &&
                            Load(gl.LoadIdentity, "glLoadIdentity") && Load(gl.Ortho, "glOrtho") &&
                            Load(gl.Enable, "glEnable") && Load(gl.Disable, "glDisable") &&
                            Load(gl.BlendFunc, "glBlendFunc") && Load(gl.LineWidth, "glLineWidth") &&
                            Load(gl.PolygonMode, "glPolygonMode") && Load(gl.LineStipple, "glLineStipple") &&
                            Load(gl.Begin, "glBegin") && Load(gl.End, "glEnd") &&
                            Load(gl.Color4f, "glColor4f") && Load(gl.Color3f, "glColor3f") &&
                            Load(gl.Vertex3f, "glVertex3f") && Load(gl.PixelStorei, "glPixelStorei") &&
                            Load(gl.PixelZoom, "glPixelZoom") && Load(gl.RasterPos3i, "glRasterPos3i") &&
                            Load(gl.DrawPixels, "glDrawPixels");
        return loaded ? &gl : nullptr;
    }();
    return functions;
}

void Corners(const Gl& gl, const PiRect& rect, float z) {
    const auto x = static_cast<GLfloat>(rect.x), y = static_cast<GLfloat>(rect.y);
    const auto right = static_cast<GLfloat>(double(rect.x) + rect.width);
    const auto top = static_cast<GLfloat>(double(rect.y) + rect.height);
    gl.Vertex3f(x, top, z);
    gl.Vertex3f(x, y, z);
    gl.Vertex3f(right, y, z);
    gl.Vertex3f(right, top, z);
}

void Outline(const Gl& gl, const PiRect& rect, float z, const PiColor& color, float width) {
    gl.LineWidth(width);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    gl.Disable(GL_LINE_STIPPLE);
    gl.Begin(GL_QUADS);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    Corners(gl, rect, z);
    gl.End();
}

std::int32_t Truncated(double value) {
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace

PiRect RenderBotGL::DeviceRect(const PiRect& rect, std::int32_t surface_height) const {
    return PiRect(PiPoint{rect.x, Truncated(double(surface_height) - rect.y - rect.height)}, rect.GetSize());
}

float RenderBotGL::LineWidth() const {
    // A pen's width when there is one; otherwise that of the lines drawn in a colour.
    return GetPen() != nullptr ? GetPen()->width : static_cast<float>(GetLineWidth());
}

bool RenderBotGL::MakeCurrent(CompositorPixmapContext& context) {
    const Gl* gl = Functions();
    if (gl == nullptr) return false;
    const bool fresh = context.GetGLContext() == nullptr;
    PixmapGLContext* gl_context = context.EnsureGLContext();
    if (gl_context == nullptr || !gl_context->MakeCurrent()) return false;
    if (fresh) {
        gl->Viewport(0, 0, kSpaceWidth, kSpaceHeight);
        Setup();
    }
    return true;
}

void RenderBotGL::Setup() {
    const Gl* gl = Functions();
    if (gl == nullptr) return;
    gl->ClearColor(0, 0, 0, 0);
    gl->MatrixMode(GL_PROJECTION);
    gl->LoadIdentity();
    gl->Ortho(0.0, kSpaceWidth, 0.0, kSpaceHeight, kNear, kFar);
    SetBlending(true);
}

void RenderBotGL::SetBlending(bool on) {
    blending_ = on;
    const Gl* gl = Functions();
    if (gl == nullptr) return;
    if (on) {
        gl->Enable(GL_BLEND);
        gl->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl->Disable(GL_BLEND);
    }
}

void RenderBotGL::Flush(CompositorPixmapContext& context) {
    if (MakeCurrent(context)) context.GetGLContext()->Flush();
}

void RenderBotGL::ClearToDefault(CompositorPixmapContext& context) {
    if (!MakeCurrent(context)) return;
    const Gl& gl = *Functions();
    gl.ClearColor(0.5F, 0.0F, 0.5F, 0.0F);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    context.GetGLContext()->Flush();
}

void RenderBotGL::DrawLine(CompositorPixmapContext& context, const PiRect& line, float z,
                           const PiColor& color) {
    if (!MakeCurrent(context)) return;
    const Gl& gl = *Functions();
    gl.LineWidth(LineWidth());
    gl.Begin(GL_LINES);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    gl.Vertex3f(static_cast<GLfloat>(line.x), static_cast<GLfloat>(line.y), z);
    gl.Vertex3f(static_cast<GLfloat>(double(line.x) + line.width),
                static_cast<GLfloat>(double(line.y) + line.height), z);
    gl.End();
    context.GetGLContext()->Flush();
}

void RenderBotGL::DrawRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                           const PiColor& color) {
    if (!MakeCurrent(context)) return;
    Outline(*Functions(), rect, z, color, LineWidth());
    context.GetGLContext()->Flush();
}

void RenderBotGL::DrawDashedRect(CompositorPixmapContext& context, const PiRect& rect, float z,
                                 const PiColor& color) {
    if (!MakeCurrent(context)) return;
    const Gl& gl = *Functions();
    Outline(gl, rect, z, color, LineWidth());
    // A black dotted outline over the solid one, each bit of the pattern five pixels long.
    gl.Enable(GL_LINE_STIPPLE);
    gl.LineStipple(kStippleFactor, kStipplePattern);
    gl.Begin(GL_QUADS);
    gl.Color3f(0, 0, 0);
    Corners(gl, rect, z);
    gl.End();
    gl.Disable(GL_LINE_STIPPLE);
    context.GetGLContext()->Flush();
}

void RenderBotGL::FillRect(CompositorPixmapContext& context, const PiFRect& rect, float z,
                           const PiColor& color) {
    if (!MakeCurrent(context)) return;
    const Gl& gl = *Functions();
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Begin(GL_QUADS);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    gl.Vertex3f(rect.x, rect.y + rect.height, z);
    gl.Vertex3f(rect.x, rect.y, z);
    gl.Vertex3f(rect.x + rect.width, rect.y, z);
    gl.Vertex3f(rect.x + rect.width, rect.y + rect.height, z);
    gl.End();
    context.GetGLContext()->Flush();
}

void RenderBotGL::DrawPixmap(CompositorPixmapContext& context, const PiRect& to, std::int32_t surface_height,
                             const std::array<float, 3>& offset, const PIPixmap& source, const PiRect& from) {
    PiRect area = from;
    area.ClipTo(source.GetBounds());
    if (area.IsEmpty() || from.IsEmpty() || !MakeCurrent(context)) return;
    const Gl& gl = *Functions();

    // OpenGL takes the rows from the bottom of the picture up, packed.
    const bool alpha = source.GetDepth() == 32;
    const std::size_t bytes_per_pixel = alpha ? 4 : 3;
    std::vector<std::uint8_t> rows(std::size_t(area.width) * area.height * bytes_per_pixel);
    {
        const PixLock lock(source);
        std::vector<PixelColor> line(area.width);
        for (std::int32_t y = 0; y < area.height; ++y) {
            ReadPixelRow(source, source.RowOfLine(area.Bottom() - 1 - y), area.x, line);
            std::uint8_t* row = rows.data() + std::size_t(y) * area.width * bytes_per_pixel;
            for (std::int32_t x = 0; x < area.width; ++x) {
                if (alpha)
                    StoreBgra(row + x * bytes_per_pixel, line[x]);
                else
                    StoreBgr(row + x * bytes_per_pixel, line[x]);
            }
        }
    }
    const auto zoom_x = static_cast<GLfloat>(to.width) / static_cast<GLfloat>(from.width);
    const auto zoom_y = static_cast<GLfloat>(to.height) / static_cast<GLfloat>(from.height);
    const double raster_y = double(surface_height) - to.y - to.height;
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    gl.PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.PixelZoom(zoom_x, zoom_y);
    // What the source rectangle lost to the source's edges moves its start along.
    gl.RasterPos3i(Truncated(to.x + offset[0] + (area.x - from.x) * zoom_x),
                   Truncated(raster_y + offset[1] + (from.Bottom() - area.Bottom()) * zoom_y),
                   Truncated(offset[2]));
    gl.DrawPixels(area.width, area.height, alpha ? GL_BGRA : GL_BGR, GL_UNSIGNED_BYTE, rows.data());
}

}  // namespace DidedCompositor
