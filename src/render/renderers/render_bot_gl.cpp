/*
 * Draws in OpenGL immediate mode into the pixmap behind a compositor context. Before it draws, a
 * method goes through MakeCurrent, which resolves the function table and gets the pixmap's OpenGL
 * context; if that fails, the method returns without drawing. Polygon mode, stipple and line width
 * stay in the OpenGL context between calls, so a method sets what it depends on or relies on the
 * others to put it back. Nothing here turns on depth testing, so later drawing goes over earlier
 * drawing.
 */
#include "render/renderers/render_bot_gl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixmap/gl_pixmap_context.h"
#include "pixmap/pixel_rows.h"
#include "pixmap/pixmap.h"
#include "platform/gl/gl_offscreen.h"
#include "platform/gl/gl_types.h"
#include "render/items/primitives.h"
#include "render/renderers/compositor_pixmap_context.h"

namespace DidedCompositor {
namespace {

namespace gl = platform::gl;

// The drawing space: one unit to a pixel from the bottom left, as wide and high as the largest picture that
// the bot was made for; depths run from 100 in front to -100 behind.
constexpr gl::Sizei kSpaceWidth = 2320;
constexpr gl::Sizei kSpaceHeight = 1200;
// Given to glOrtho in this order, the two map a depth z to z / 100: 100 becomes 1, -100 becomes
// -1, and geometry beyond either is clipped away.
constexpr gl::Double kNear = 100.0;
constexpr gl::Double kFar = -100.0;

constexpr gl::Int kStippleFactor = 5;
constexpr gl::Ushort kStipplePattern = 0xAAAA;

/// The OpenGL 1.1 functions that the bot calls, from the library that is loaded on first use.
struct Gl {
    void (*Viewport)(gl::Int, gl::Int, gl::Sizei, gl::Sizei);
    void (*ClearColor)(gl::Clampf, gl::Clampf, gl::Clampf, gl::Clampf);
    void (*Clear)(gl::Bitfield);
    void (*MatrixMode)(gl::Enum);
    void (*LoadIdentity)();
    void (*Ortho)(gl::Double, gl::Double, gl::Double, gl::Double, gl::Double, gl::Double);
    void (*Enable)(gl::Enum);
    void (*Disable)(gl::Enum);
    void (*BlendFunc)(gl::Enum, gl::Enum);
    void (*LineWidth)(gl::Float);
    void (*PolygonMode)(gl::Enum, gl::Enum);
    void (*LineStipple)(gl::Int, gl::Ushort);
    void (*Begin)(gl::Enum);
    void (*End)();
    void (*Color4f)(gl::Float, gl::Float, gl::Float, gl::Float);
    void (*Color3f)(gl::Float, gl::Float, gl::Float);
    void (*Vertex3f)(gl::Float, gl::Float, gl::Float);
    void (*PixelStorei)(gl::Enum, gl::Int);
    void (*PixelZoom)(gl::Float, gl::Float);
    void (*RasterPos3i)(gl::Int, gl::Int, gl::Int);
    void (*DrawPixels)(gl::Sizei, gl::Sizei, gl::Enum, gl::Enum, const void*);
};

template <class Function>
bool Load(Function& function, const char* name) {
    function = reinterpret_cast<Function>(platform::GlOffscreen::Procedure(name));
    return function != nullptr;
}

/// Null when the library or one of the functions is missing.
const Gl* Functions() {
    // Runs once, on the first call; a failure is kept as well, so later calls answer null without
    // trying again.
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

// Sends top left, bottom left, bottom right, top right, which goes round the rectangle once; it
// belongs between Begin(kQuads) and End. The far edges are added as doubles, since x + width can
// pass the range of a 32-bit integer.
void Corners(const Gl& gl, const PiRect& rect, float z) {
    const auto x = static_cast<gl::Float>(rect.x), y = static_cast<gl::Float>(rect.y);
    const auto right = static_cast<gl::Float>(double(rect.x) + rect.width);
    const auto top = static_cast<gl::Float>(double(rect.y) + rect.height);
    gl.Vertex3f(x, top, z);
    gl.Vertex3f(x, y, z);
    gl.Vertex3f(right, y, z);
    gl.Vertex3f(right, top, z);
}

// Width, polygon mode and stipple are set before Begin because OpenGL refuses such changes until
// End. The line polygon mode stays on afterwards: DrawDashedRect uses it for its second pass, and
// FillRect has to set its own mode.
void Outline(const Gl& gl, const PiRect& rect, float z, const PiColor& color, float width) {
    gl.LineWidth(width);
    gl.PolygonMode(gl::kFrontAndBack, gl::kLine);
    gl.Disable(gl::kLineStipple);
    gl.Begin(gl::kQuads);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    Corners(gl, rect, z);
    gl.End();
}

// Clamped first, since converting a double outside the integer's range is undefined; the fraction
// is cut towards zero, so 7.9 gives 7 and -7.9 gives -7.
std::int32_t Truncated(double value) {
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

}  // namespace

// Turns a rectangle measured from the top into one measured from the bottom, where y is the lower
// edge: on a surface 480 high, y 100 with height 50 becomes 480 - 100 - 50 = 330.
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
    // Has to be read before EnsureGLContext, after which a new context can't be told from an old
    // one.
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
    gl->MatrixMode(gl::kProjection);
    gl->LoadIdentity();
    gl->Ortho(0.0, kSpaceWidth, 0.0, kSpaceHeight, kNear, kFar);
    SetBlending(true);
}

void RenderBotGL::SetBlending(bool on) {
    blending_ = on;
    const Gl* gl = Functions();
    if (gl == nullptr) return;
    if (on) {
        gl->Enable(gl::kBlend);
        gl->BlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    } else {
        gl->Disable(gl::kBlend);
    }
}

void RenderBotGL::Flush(CompositorPixmapContext& context) {
    if (MakeCurrent(context)) context.GetGLContext()->Flush();
}

void RenderBotGL::ClearToDefault(CompositorPixmapContext& context) {
    if (!MakeCurrent(context)) return;
    const Gl& gl = *Functions();
    gl.ClearColor(0.5F, 0.0F, 0.5F, 0.0F);
    gl.Clear(gl::kColorBufferBit);
    context.GetGLContext()->Flush();
}

// The rectangle is a start point and a signed step, not a box: 10, 20 with width 30 and height -5
// runs from (10, 20) to (40, 15).
void RenderBotGL::DrawLine(CompositorPixmapContext& context, const PiRect& line, float z,
                           const PiColor& color) {
    if (!MakeCurrent(context)) return;
    const Gl& gl = *Functions();
    gl.LineWidth(LineWidth());
    gl.Begin(gl::kLines);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    gl.Vertex3f(static_cast<gl::Float>(line.x), static_cast<gl::Float>(line.y), z);
    gl.Vertex3f(static_cast<gl::Float>(double(line.x) + line.width),
                static_cast<gl::Float>(double(line.y) + line.height), z);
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
    gl.Enable(gl::kLineStipple);
    gl.LineStipple(kStippleFactor, kStipplePattern);
    gl.Begin(gl::kQuads);
    // Three components set alpha to 1, so the black dashes are opaque even where the outline's own
    // colour is translucent.
    gl.Color3f(0, 0, 0);
    Corners(gl, rect, z);
    gl.End();
    // DrawLine does not set the stipple itself and would otherwise come out dashed.
    gl.Disable(gl::kLineStipple);
    context.GetGLContext()->Flush();
}

void RenderBotGL::FillRect(CompositorPixmapContext& context, const PiFRect& rect, float z,
                           const PiColor& color) {
    if (!MakeCurrent(context)) return;
    const Gl& gl = *Functions();
    // An outline drawn before leaves the polygon mode on lines, which would turn the fill into a
    // frame.
    gl.PolygonMode(gl::kFrontAndBack, gl::kFill);
    gl.Begin(gl::kQuads);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    gl.Vertex3f(rect.x, rect.y + rect.height, z);
    gl.Vertex3f(rect.x, rect.y, z);
    gl.Vertex3f(rect.x + rect.width, rect.y, z);
    gl.Vertex3f(rect.x + rect.width, rect.y + rect.height, z);
    gl.End();
    context.GetGLContext()->Flush();
}

// Here `to` is measured from the top, unlike the rectangles of the other drawing methods, and is
// turned over with `surface_height` on the way.
void RenderBotGL::DrawPixmap(CompositorPixmapContext& context, const PiRect& to, std::int32_t surface_height,
                             const std::array<float, 3>& offset, const PIPixmap& source, const PiRect& from) {
    PiRect area = from;
    area.ClipTo(source.GetBounds());
    // An empty `from` is turned away here, before the zoom divides by its width and height.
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
    // Taken from the unclipped `from`, so that losing an edge does not stretch the rest.
    const auto zoom_x = static_cast<gl::Float>(to.width) / static_cast<gl::Float>(from.width);
    const auto zoom_y = static_cast<gl::Float>(to.height) / static_cast<gl::Float>(from.height);
    const double raster_y = double(surface_height) - to.y - to.height;
    // Rows of three-byte pixels need not end on a multiple of four: five pixels take 15 bytes, and
    // OpenGL's default alignment of 4 would step 16.
    gl.PixelStorei(gl::kUnpackAlignment, 1);
    gl.PixelStorei(gl::kUnpackSkipRows, 0);
    gl.PixelStorei(gl::kUnpackSkipPixels, 0);
    gl.PixelStorei(gl::kUnpackRowLength, 0);
    gl.PixelZoom(zoom_x, zoom_y);
    // What the source rectangle lost to the source's edges moves its start along.
    gl.RasterPos3i(Truncated(to.x + offset[0] + (area.x - from.x) * zoom_x),
                   Truncated(raster_y + offset[1] + (from.Bottom() - area.Bottom()) * zoom_y),
                   Truncated(offset[2]));
    gl.DrawPixels(area.width, area.height, alpha ? gl::kBgra : gl::kBgr, gl::kUnsignedByte, rows.data());
}

}  // namespace DidedCompositor
