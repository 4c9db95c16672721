#pragma once

#include <cstdint>

// The types and constants of OpenGL 1.1 that callers pass to the functions that `GlOffscreen::Procedure`
// finds, in our own names, so that only the platform layer includes the library's header.
namespace platform::gl {

using Enum = std::uint32_t;
using Bitfield = std::uint32_t;
using Int = std::int32_t;
using Sizei = std::int32_t;
using Ushort = std::uint16_t;
using Float = float;
using Clampf = float;
using Double = double;

// Pixel formats and types.
extern const Enum kBgr;
extern const Enum kBgra;
extern const Enum kUnsignedByte;
// Pixel storage.
extern const Enum kUnpackAlignment;
extern const Enum kUnpackRowLength;
extern const Enum kUnpackSkipPixels;
extern const Enum kUnpackSkipRows;
// Primitives and how polygons are drawn.
extern const Enum kLines;
extern const Enum kQuads;
extern const Enum kFrontAndBack;
extern const Enum kLine;
extern const Enum kFill;
// Capabilities, blending and matrices.
extern const Enum kBlend;
extern const Enum kLineStipple;
extern const Enum kSrcAlpha;
extern const Enum kOneMinusSrcAlpha;
extern const Enum kProjection;
extern const Bitfield kColorBufferBit;

}  // namespace platform::gl
