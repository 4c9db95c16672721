#pragma once

#include <cstdint>

#include "core/util/geometry.h"

class Graphics;

namespace DidedSurface {

class BaseSurface;
class WinSurface;

/// How a source is laid onto its destination rectangle.
enum class BlitOrientation : std::int32_t {
    AsIs = 0,
    UpsideDown = 1,
    QuarterClockwise = 2,
    HalfTurn = 3,
    QuarterCounterClockwise = 4,
};

/// The filter of a scaled copy, by the numbers the decoders ask for: 8 is the finest. Codes outside 2 to 8
/// choose the default filter.
enum class BlitQuality : std::int32_t {
    Default = 1,
    Low = 2,
    High = 3,
    Bilinear = 4,
    Bicubic = 5,
    NearestNeighbor = 6,
    HighQualityBilinear = 7,
    HighQualityBicubic = 8,
};

/// Copies a rectangle of one surface into a rectangle of another, scaled and turned, in the surfaces' own
/// memory. A blitter lives for one copy.
class BaseBlitter {
public:
    virtual ~BaseBlitter() = default;

    /// `DrawSurface` with this orientation and quality; the blitter's own come back afterwards.
    virtual void Blit(WinSurface& destination, WinSurface& source, const PiRect& to, const PiRect& from,
                      BlitOrientation orientation, BlitQuality quality);
    virtual void DrawSurface(WinSurface& destination, WinSurface& source, const PiRect& to,
                             const PiRect& from) = 0;
    virtual void SetInterpolation(Graphics& graphics, BlitQuality quality) = 0;

    BlitOrientation GetOrientation() const { return orientation_; }
    BlitQuality GetQuality() const { return quality_; }

protected:
    BlitOrientation orientation_ = BlitOrientation::AsIs;
    BlitQuality quality_ = BlitQuality::Default;
};

class WinBlitter : public BaseBlitter {
public:
    /// An orientation outside the named ones draws nothing.
    void DrawSurface(WinSurface& destination, WinSurface& source, const PiRect& to,
                     const PiRect& from) override;
    void SetInterpolation(Graphics& graphics, BlitQuality quality) override;
};

/// Fills surfaces. A colour is blue, green, red and alpha in the bytes from the lowest, so that as one
/// little-endian word it reads alpha, red, green, blue from the top.
class BasePrimitives {
public:
    virtual ~BasePrimitives() = default;
    virtual void Clear(WinSurface& surface, std::uint32_t argb) = 0;
};

class WinPrimitives : public BasePrimitives {
public:
    /// Every pixel becomes the colour, alpha included. Like a blit, on the thread that the surface belongs
    /// to.
    void Clear(WinSurface& surface, std::uint32_t argb) override;
};

}  // namespace DidedSurface
