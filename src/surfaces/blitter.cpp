#include "surfaces/blitter.h"

#include <array>
#include <utility>

#include "pixmap/graphics.h"
#include "pixmap/win_pixmap.h"
#include "surfaces/surface.h"

namespace DidedSurface {
namespace {

/// Where the source's upper-left, upper-right and lower-left corners land in the destination.
std::array<PiFPoint, 3> CornersOf(BlitOrientation orientation, const PiRect& to) {
    const double left = to.Left(), top = to.Top(), right = to.Right(), bottom = to.Bottom();
    switch (orientation) {
        case BlitOrientation::UpsideDown: return {{{left, bottom}, {right, bottom}, {left, top}}};
        case BlitOrientation::QuarterClockwise: return {{{right, top}, {right, bottom}, {left, top}}};
        case BlitOrientation::HalfTurn: return {{{right, bottom}, {left, bottom}, {right, top}}};
        case BlitOrientation::QuarterCounterClockwise:
            return {{{left, bottom}, {left, top}, {right, bottom}}};
        default: return {{{left, top}, {right, top}, {left, bottom}}};
    }
}

bool IsTurn(BlitOrientation orientation) {
    return orientation >= BlitOrientation::UpsideDown &&
           orientation <= BlitOrientation::QuarterCounterClockwise;
}

}  // namespace

void BaseBlitter::Blit(WinSurface& destination, WinSurface& source, const PiRect& to, const PiRect& from,
                       BlitOrientation orientation, BlitQuality quality) {
    const BlitOrientation previous_orientation = std::exchange(orientation_, orientation);
    const BlitQuality previous_quality = std::exchange(quality_, quality);
    try {
        DrawSurface(destination, source, to, from);
    } catch (...) {
        orientation_ = previous_orientation;
        quality_ = previous_quality;
        throw;
    }
    orientation_ = previous_orientation;
    quality_ = previous_quality;
}

void WinBlitter::DrawSurface(WinSurface& destination, WinSurface& source, const PiRect& to,
                             const PiRect& from) {
    const SurfaceLock destination_lock(destination);
    const SurfaceLock source_lock(source);
    const SurfaceGraphics graphics(destination);
    const SurfaceBitmap bitmap(source);
    if (graphics.get() == nullptr || bitmap.get() == nullptr) return;
    SetInterpolation(*graphics.get(), quality_);
    if (orientation_ == BlitOrientation::AsIs)
        ThrowIfFailed(graphics.get()->DrawImage(*bitmap.get(), PiFRect::FromPiRect(to), from));
    else if (IsTurn(orientation_))
        ThrowIfFailed(graphics.get()->DrawImage(*bitmap.get(), CornersOf(orientation_, to), from));
}

void WinBlitter::SetInterpolation(Graphics& graphics, BlitQuality quality) {
    const auto code = static_cast<std::int32_t>(quality);
    const bool named = code >= static_cast<std::int32_t>(BlitQuality::Low) &&
                       code <= static_cast<std::int32_t>(BlitQuality::HighQualityBicubic);
    graphics.SetInterpolationMode(named ? static_cast<InterpolationMode>(code - 1)
                                        : InterpolationMode::Default);
}

void WinPrimitives::Clear(WinSurface& surface, std::uint32_t argb) {
    if (const SurfaceGraphics graphics(surface); graphics.get() != nullptr)
        ThrowIfFailed(graphics.get()->Clear(argb));
}

}  // namespace DidedSurface
