/*
 * Ties the project's own OpenGL names to the library's header, the types by compile-time checks
 * and the constants by definition.
 */
#include "platform/gl/gl_types.h"

#include <GL/gl.h>

#include <type_traits>

namespace platform::gl {

// Callers cast looked-up functions to signatures built from these aliases, so a differing type
// must stop the build.
static_assert(std::is_same_v<Enum, GLenum> && std::is_same_v<Bitfield, GLbitfield>);
static_assert(std::is_same_v<Int, GLint> && std::is_same_v<Sizei, GLsizei> &&
              std::is_same_v<Ushort, GLushort>);
static_assert(std::is_same_v<Float, GLfloat> && std::is_same_v<Clampf, GLclampf> &&
              std::is_same_v<Double, GLdouble>);

// A const at namespace scope is local to its source file by default; the header's extern
// declarations make these visible to others.
const Enum kBgr = GL_BGR;
const Enum kBgra = GL_BGRA;
const Enum kUnsignedByte = GL_UNSIGNED_BYTE;
const Enum kUnpackAlignment = GL_UNPACK_ALIGNMENT;
const Enum kUnpackRowLength = GL_UNPACK_ROW_LENGTH;
const Enum kUnpackSkipPixels = GL_UNPACK_SKIP_PIXELS;
const Enum kUnpackSkipRows = GL_UNPACK_SKIP_ROWS;
const Enum kLines = GL_LINES;
const Enum kQuads = GL_QUADS;
const Enum kFrontAndBack = GL_FRONT_AND_BACK;
const Enum kLine = GL_LINE;
const Enum kFill = GL_FILL;
const Enum kBlend = GL_BLEND;
const Enum kLineStipple = GL_LINE_STIPPLE;
const Enum kSrcAlpha = GL_SRC_ALPHA;
const Enum kOneMinusSrcAlpha = GL_ONE_MINUS_SRC_ALPHA;
const Enum kProjection = GL_PROJECTION;
const Bitfield kColorBufferBit = GL_COLOR_BUFFER_BIT;

}  // namespace platform::gl
