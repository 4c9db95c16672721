/*
 * Turns an indexed subpicture into 32-bit pixels and hands them to the mixing renderer, which
 * blends them over the video. SetSubpicture keeps a copy of the pixmap, its place and its colours;
 * SetHighlight adds a rectangle with other colours; both then redraw everything through Render.
 * Render picks the row order and the drawing method by use_vmr9_. The native height is shared by
 * all instances and is read afresh at each drawing.
 */
#include "decoders/directshow/subpicture_renderer.h"

#include <atomic>

#include "core/media/frame_sizes.h"
#include "decoders/graph/filter.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/mixer_facets.h"
#include "pixmap/win_pixmap.h"

using namespace DirectShow;

namespace {

constexpr std::int32_t kNativeWidth = frame_size::kFullWidth;
// Atomic because the static setter may run while another thread draws. A change shows only at the
// next Render.
std::atomic<std::int32_t> g_native_height = frame_size::kNTSCHeight;

/// A colour word as a pixel: the colour kept, the DVD contrast of 0 to 15 made an alpha of 0 to 255.
std::uint32_t ToPixel(std::uint32_t colour) {
    // The top byte holds the contrast: 15 gives 255, 8 gives 8 * 255 / 15 = 136, and 0 is fully
    // transparent.
    const std::uint32_t contrast = colour >> 24;
    return (colour & 0x00FF'FFFF) | (((contrast * 255 / 15) & 0xFF) << 24);
}

// Gives null when the filter lacks the asked interface; a null renderer is left to Required.
// DisableAlphaBitmap takes a null result as success, the Draw methods as failure.
template <typename Facet>
Facet* MixerBitmap(const std::shared_ptr<Filter>& renderer) {
    return dynamic_cast<Facet*>(&Required(renderer.get()));
}

}  // namespace

VorodoSubpictureRenderer::VorodoSubpictureRenderer(std::shared_ptr<DirectShow::Filter> renderer,
                                                   bool use_vmr9)
    : renderer_(std::move(renderer)), use_vmr9_(use_vmr9) {}

// The bitmap is state of the mixing renderer, which may outlive this object, so it is switched off
// here. The check keeps a null renderer away from Required.
VorodoSubpictureRenderer::~VorodoSubpictureRenderer() {
    if (renderer_) DisableAlphaBitmap();
}

void VorodoSubpictureRenderer::SetNativeVideoSize(bool ntsc) {
    g_native_height = ntsc ? frame_size::kNTSCHeight : frame_size::kPALHeight;
}

bool VorodoSubpictureRenderer::DisableAlphaBitmap() {
    AlphaBitmap off;
    off.flags = AlphaBitmap::kDisable;
    if (use_vmr9_) {
        auto* mixer = MixerBitmap<IVMRMixerBitmap9>(renderer_);
        return mixer == nullptr || Succeeded(mixer->SetAlphaBitmap(off));
    }
    auto* mixer = MixerBitmap<IVMRMixerBitmap>(renderer_);
    return mixer == nullptr || Succeeded(mixer->SetAlphaBitmap(off));
}

bool VorodoSubpictureRenderer::SetSubpicture(WindowHandle window, const WinPIPixmap* pixmap, std::int32_t top,
                                             std::int32_t left, const ColorTable& colours) {
    if (pixmap == nullptr || (pixmap->GetWidth() == 0 && pixmap->GetHeight() == 0))
        return DisableAlphaBitmap();
    // Copying into a local first means that a failed copy leaves the former subpicture, place and
    // colours in use. The caller's pixmap is not needed afterwards.
    auto copy = std::make_unique<WinPIPixmap>();
    if (!copy->Copy(*pixmap)) return false;
    pixmap_ = std::move(copy);
    top_ = top;
    left_ = left;
    subpicture_colours_ = colours;
    return Render(window);
}

bool VorodoSubpictureRenderer::SetHighlight(WindowHandle window, std::int32_t left, std::int32_t top,
                                            std::int32_t right, std::int32_t bottom,
                                            const ColorTable& colours) {
    if (!pixmap_) return true;
    // Checked before anything is stored, so a refused rectangle keeps the former highlight. Equal
    // edges pass and make an empty area, which highlights nothing.
    if (left > right || top > bottom) return false;
    highlight_colours_ = colours;
    // The rectangle is given on the picture; the subpicture lies at its own place on it.
    highlight_ = {left - left_, top - top_, right - left_, bottom - top_};
    return Render(window);
}

// pixmap_ must be set; both callers see to that.
bool VorodoSubpictureRenderer::Render(WindowHandle window) {
    const WinPIPixmap& pixmap = *pixmap_;
    if (pixmap.GetDepth() != 8) return false;
    const std::int32_t width = pixmap.GetWidth();
    const std::int32_t height = pixmap.GetHeight();

    AlphaBitmap bitmap;
    bitmap.flags = AlphaBitmap::kEntireSurface;
    bitmap.width = width;
    bitmap.height = height;
    // The mixing renderer 9 takes its surface top row first, the 7 a bottom-up bitmap.
    bitmap.topRowFirst = use_vmr9_;
    // Four bytes a pixel, widened to size_t before multiplying so that the product does not
    // overflow 32 bits.
    bitmap.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint8_t* out = bitmap.pixels.data();
    for (std::int32_t i = 0; i < height; ++i) {
        const std::int32_t y = use_vmr9_ ? i : height - 1 - i;
        const std::uint8_t* line = pixmap.GetConstScanLine(pixmap.RowOfLine(y));
        for (std::int32_t x = 0; x < width; ++x, out += 4) {
            // Only the two low bits of a pixel name one of the four colours.
            const std::uint8_t index = line[x] & 3;
            const std::uint32_t pixel =
                ToPixel(highlight_.Contains(x, y) ? highlight_colours_[index] : subpicture_colours_[index]);
            // Written low byte first whatever the host's byte order, which puts the alpha in the
            // fourth byte.
            out[0] = static_cast<std::uint8_t>(pixel);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel >> 16);
            out[3] = static_cast<std::uint8_t>(pixel >> 24);
        }
    }
    // The place is given as fractions of the native frame: at height 480, a top of 360 and a
    // height of 96 give 0.75 to 0.95.
    const float native_height = static_cast<float>(g_native_height.load());
    bitmap.destination = {static_cast<float>(left_) / kNativeWidth, static_cast<float>(top_) / native_height,
                          static_cast<float>(left_ + width) / kNativeWidth,
                          static_cast<float>(top_ + height) / native_height};
    bitmap.alpha = 1.0f;
    return use_vmr9_ ? DrawWithVMR9(window, bitmap) : DrawWithVMR7(window, bitmap);
}

bool VorodoSubpictureRenderer::DrawWithVMR9(WindowHandle, const AlphaBitmap& bitmap) {
    // The former bitmap is switched off first and the result ignored; only setting the new one
    // decides the answer. DrawWithVMR7 replaces it without this step.
    DisableAlphaBitmap();
    auto* mixer = MixerBitmap<IVMRMixerBitmap9>(renderer_);
    return mixer != nullptr && Succeeded(mixer->SetAlphaBitmap(bitmap));
}

bool VorodoSubpictureRenderer::DrawWithVMR7(WindowHandle, const AlphaBitmap& bitmap) {
    auto* mixer = MixerBitmap<IVMRMixerBitmap>(renderer_);
    return mixer != nullptr && Succeeded(mixer->SetAlphaBitmap(bitmap));
}
