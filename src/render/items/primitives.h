#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/util/geometry.h"

// The brushes, pens and fonts that the compositor's items hand to a render bot. Each keeps the object that a
// bot made from it, so that the bot need not make it again while the primitive stays current.
namespace DidedSurface {

/// What a render bot made from a primitive.
class PsImplementation {
public:
    virtual ~PsImplementation() = default;
    virtual std::unique_ptr<PsImplementation> Clone() const = 0;
};

class PiPrimitive {
public:
    PiPrimitive() = default;
    /// A copy has its own copy of the implementation, never a shared one.
    PiPrimitive(const PiPrimitive& other);
    PiPrimitive& operator=(const PiPrimitive& other);
    virtual ~PiPrimitive();

    PsImplementation* GetImplementation() const { return implementation_.get(); }
    void SetImplementation(std::unique_ptr<PsImplementation> implementation);

private:
    std::unique_ptr<PsImplementation> implementation_;
};

/// Red, green, blue and straight alpha.
using PiBrushColor = std::array<std::uint8_t, 4>;

/// How a brush paints. Stored as a 32-bit word, which may hold a kind that no bot paints.
enum PiBrushKind : std::int32_t {
    kSolidBrush = 0,
    kHatchBrush = 1,
    kLinearGradientBrush = 2,
};

/// The hatch patterns of the hatch brush, by their place in the list of the drawing library's hatch styles.
enum class HatchStyle : std::int32_t {
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross,
    Percent05,
    Percent10,
    Percent20,
    Percent25,
    Percent30,
    Percent40,
    Percent50,
    Percent60,
    Percent70,
    Percent75,
    Percent80,
    Percent90,
    LightDownwardDiagonal,
    LightUpwardDiagonal,
    DarkDownwardDiagonal,
    DarkUpwardDiagonal,
    WideDownwardDiagonal,
    WideUpwardDiagonal,
    LightVertical,
    LightHorizontal,
    NarrowVertical,
    NarrowHorizontal,
    DarkVertical,
    DarkHorizontal,
    DashedDownwardDiagonal,
    DashedUpwardDiagonal,
    DashedHorizontal,
    DashedVertical,
    SmallConfetti,
    LargeConfetti,
    ZigZag,
    Wave,
    DiagonalBrick,
    HorizontalBrick,
    Weave,
    Plaid,
    Divot,
    DottedGrid,
    DottedDiamond,
    Shingle,
    Trellis,
    Sphere,
    SmallGrid,
    SmallCheckerBoard,
    LargeCheckerBoard,
    OutlinedDiamond,
    SolidDiamond,
};

/// The axis along which a gradient runs from its first colour to its second, over its rectangle.
enum class LinearGradientMode : std::int32_t {
    Horizontal = 0,
    Vertical = 1,
    ForwardDiagonal = 2,
    BackwardDiagonal = 3,
};

/// A fill: one colour, a hatch of two, or a gradient between two that repeats beyond its rectangle.
class PiBrush : public PiPrimitive {
public:
    PiBrush() = default;
    explicit PiBrush(PiBrushColor color) : color1(color) {}
    virtual std::unique_ptr<PiBrush> Clone() const;

    std::int32_t kind = kSolidBrush;
    PiBrushColor color1{0, 0, 0, 255};
    PiBrushColor color2{0, 0, 0, 255};
    HatchStyle hatch_style = HatchStyle::Horizontal;
    PiFRect gradient_rect;
    LinearGradientMode gradient_mode = LinearGradientMode::Horizontal;
};

class PiSolidBrush : public PiBrush {
public:
    explicit PiSolidBrush(PiBrushColor color) : PiBrush(color) {}
    /// The same colour, without the implementation.
    std::unique_ptr<PiBrush> Clone() const override;
};

/// A line of a width, in world units, painted by a brush.
class PiPen : public PiPrimitive {
public:
    PiPen() = default;
    PiPen(const PiBrush& brush, float width) : brush(brush), width(width) {}

    PiBrush brush;
    float width = 1;
};

/// The bits of a `PiFont`'s style.
namespace PiFontStyle {
inline constexpr std::uint32_t kBold = 1;
inline constexpr std::uint32_t kItalic = 2;
inline constexpr std::uint32_t kUnderline = 4;
inline constexpr std::uint32_t kStrikeout = 8;
}  // namespace PiFontStyle

/// A face, a size in points and a style.
class PiFont : public PiPrimitive {
public:
    PiFont() = default;
    PiFont(std::u16string face, std::uint32_t size, std::uint32_t style, std::uint32_t script = 0)
        : script(script), face(std::move(face)), size(size), style(style) {}

    std::uint32_t script = 0;
    std::u16string face;
    std::uint32_t size = 0;
    std::uint32_t style = 0;
};

}  // namespace DidedSurface
