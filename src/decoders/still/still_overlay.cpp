// The still decoder's window, and the subpicture and highlight that it draws over the picture, the way a
// player shows a still menu with its buttons.

#include <atomic>

#include "core/errors/qk_x.h"
#include "decoders/still/win_image_decoder.h"
#include "pixmap/graphics.h"
#include "pixmap/packed_dib.h"
#include "pixmap/stretch.h"
#include "pixmap/win_pixmap.h"
#include "surfaces/av_window.h"

namespace {

// A contrast of 0 is transparent and 15 opaque; the weight of the pixel beneath runs from 16 down to 0.
constexpr std::uint32_t kFullWeight = 16;
constexpr std::uint8_t kPixelValueMask = 3;  ///< A subpicture pixel has four values.

// The two sizes are shared by all decoders and are read when a composite is built, so a new size
// shows at the next rebuild.
std::atomic<int> normal_width = 0;
std::atomic<int> normal_height = 0;

}  // namespace

void CWinImageDecoder::SetNormalResolution(int width, int height) {
    normal_width = width;
    normal_height = height;
}

// Multiplies each colour by its share in advance, so that DrawOverlay only has to weigh the pixel
// beneath and add. Contrast 7 gives m = 8: a colour byte of 200 becomes 200 * 8 / 16 = 100, and
// the pixel beneath keeps a weight of 8.
CWinImageDecoder::OverlayTable CWinImageDecoder::MakeOverlayTable(const ColorTable& colors) {
    OverlayTable table{};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const std::uint32_t contrast = (colors[i] >> 24) & 0x0F;
        // Contrast has 16 steps but the weights need 17, so every step but 0 moves up by one: 15
        // becomes the full 16, and 1 becomes 2.
        const std::uint32_t m = contrast == 0 ? 0 : contrast + 1;
        for (std::size_t byte = 0; byte < 3; ++byte)
            table[i].color[byte] =
                static_cast<std::uint8_t>(((colors[i] >> (8 * byte)) & 0xFF) * m / kFullWeight);
        table[i].weight = static_cast<std::uint8_t>(kFullWeight - m);
    }
    return table;
}

// The window is made on the first call and reused after that, when `parent` no longer counts. It
// stays owned by the decoder: the pointer handed out ends with Close, which Open and OpenDIB also
// run.
bool CWinImageDecoder::SetDisplayWindow(AVWindow*& window, WindowSystem::WindowHandle parent,
                                        std::int32_t left, std::int32_t top, std::int32_t width,
                                        std::int32_t height, bool visible) {
    DidedAutoCriticalSection hold(&lock_);
    visible_ = visible;
    if (!window_) {
        window_ = std::make_unique<AVWindow>(parent, top, left, width, height, visible);
    } else {
        ApplyVisibility();
    }
    window = window_.get();
    SetDisplaySize(left, top, width, height);
    window_->SetPaintCallback(&CWinImageDecoder::PaintTrampoline, this);
    return true;
}

// `left` and `top` place the window only. The picture is drawn from the window's own origin, so
// drawRect_ starts at 0, 0. Without a picture neither the window nor the rectangle changes.
bool CWinImageDecoder::SetDisplaySize(std::int32_t left, std::int32_t top, std::int32_t width,
                                      std::int32_t height) {
    if (!IsOpen()) return false;
    // The window follows, or the picture drawn in it is cut to its old size.
    if (window_) window_->Move(top, left, width, height);
    drawRect_ = PiRect(PiPoint{0, 0}, PiSize{width, height});
    return true;
}

bool CWinImageDecoder::ApplyVisibility() {
    if (!window_) return false;
    window_->Show(visible_);
    return true;
}

// `context` must be the decoder that SetDisplayWindow registered with the callback.
void CWinImageDecoder::PaintTrampoline(void* context, WinPIPixmap& device) {
    static_cast<CWinImageDecoder*>(context)->Paint(device);
}

bool CWinImageDecoder::ConfigureSubpictureRenderer() { return true; }

bool CWinImageDecoder::SetSubpicture(const BitmapInfo* header, std::span<const std::uint8_t> bits,
                                     std::int32_t top, std::int32_t left, const ColorTable& colors) {
    DidedAutoCriticalSection hold(&lock_);
    // Clearing takes lock_ a second time on this thread, so the lock has to allow re-entry.
    if (!header || bits.empty()) return ClearSubpicture();
    // The old subpicture goes before the new one is checked, so a refused one leaves none showing.
    subpicture_.reset();
    compositeCurrent_ = false;
    // DrawOverlay reads one byte for each pixel, which only uncompressed 8-bit rows give it.
    if (header->bit_count != 8 || header->compression != BitmapInfo::Compression::None) return false;
    try {
        // Rows in either order: the overlay reads them by picture line.
        subpicture_ = std::make_unique<WinPIPixmap>(*header, bits);
    } catch (const QK_X&) {
        return false;
    }
    subpictureRect_ = PiRect(PiPoint{left, top}, PiSize{subpicture_->GetWidth(), subpicture_->GetHeight()});
    subpictureColours_ = MakeOverlayTable(colors);
    return true;
}

// The rectangle is in the composite's pixels, like the subpicture's. It only switches colour
// tables, so a highlight shows nowhere but over the subpicture. A width or height of 0 removes it.
bool CWinImageDecoder::SetHighlight(std::int32_t top, std::int32_t left, std::int32_t width,
                                    std::int32_t height, const ColorTable& colors) {
    DidedAutoCriticalSection hold(&lock_);
    if (width != 0 && height != 0) {
        highlightRect_ = PiRect(PiPoint{left, top}, PiSize{width, height});
        highlightColours_ = MakeOverlayTable(colors);
    } else {
        highlightRect_ = {};
        highlightColours_ = {};
    }
    compositeCurrent_ = false;
    return true;
}

bool CWinImageDecoder::ClearSubpicture() {
    DidedAutoCriticalSection hold(&lock_);
    subpicture_.reset();
    subpictureColours_ = {};
    highlightColours_ = {};
    compositeCurrent_ = false;
    return true;
}

// Lays the subpicture over the composite: outside the highlight by the subpicture's table, inside it by the
// highlight's. A 32-bit composite keeps its alpha.
void CWinImageDecoder::DrawOverlay(WinPIPixmap& composite) const {
    const std::int32_t step = composite.GetDepth() / 8;
    PixLock composite_lock(composite);
    PixLock subpicture_lock(*subpicture_);
    for (std::int32_t y = 0; y < subpictureRect_.height; ++y) {
        const std::int32_t line = subpictureRect_.y + y;
        // Lines and columns off the composite are skipped one by one rather than cut from the
        // rectangle, so x and y still index the subpicture's own pixels when it starts at a
        // negative position.
        if (line < 0 || line >= composite.GetHeight()) continue;
        std::uint8_t* target = composite.GetScanLine(composite.RowOfLine(line));
        const std::uint8_t* values = subpicture_->GetConstScanLine(subpicture_->RowOfLine(y));
        for (std::int32_t x = 0; x < subpictureRect_.width; ++x) {
            const std::int32_t column = subpictureRect_.x + x;
            if (column < 0 || column >= composite.GetWidth()) continue;
            // Right and bottom edges lie outside the highlight: one at x = 10 with a width of 5
            // covers columns 10 to 14.
            const bool highlighted = line >= highlightRect_.Top() && line < highlightRect_.Bottom() &&
                                     column >= highlightRect_.Left() && column < highlightRect_.Right();
            const OverlayEntry& entry =
                (highlighted ? highlightColours_ : subpictureColours_)[values[x] & kPixelValueMask];
            std::uint8_t* pixel = target + column * step;
            if (entry.weight == kFullWeight) continue;
            // The sum fits a byte, as the two shares add up to 16. With weight 8, a pixel of 100
            // under a stored colour of 100 becomes (100 * 8 >> 4) + 100 = 150.
            for (std::size_t byte = 0; byte < 3; ++byte) {
                pixel[byte] =
                    entry.weight == 0
                        ? entry.color[byte]
                        : static_cast<std::uint8_t>(((pixel[byte] * entry.weight) >> 4) + entry.color[byte]);
            }
        }
    }
}

// Builds the picture at the normal resolution, since the subpicture's position and size count
// pixels of that and not of the picture, and keeps it until a change clears compositeCurrent_.
// Needs a subpicture, which DrawOverlay dereferences; Paint checks for one first.
const WinPIPixmap& CWinImageDecoder::Composite() {
    if (!compositeCurrent_ || !composite_) {
        composite_ = std::make_unique<WinPIPixmap>(kInBitmap, normal_width.load(), normal_height.load(),
                                                   picture_->GetDepth());
        StretchOptions bicubic;
        bicubic.quality = InterpolationQuality::HighQualityBicubic;
        StretchPixels(*composite_, *picture_, composite_->GetBounds(), picture_->GetBounds(), bicubic);
        DrawOverlay(*composite_);
        // Set last, so that a build cut short by an exception is done again at the next paint.
        compositeCurrent_ = true;
    }
    return *composite_;
}

void CWinImageDecoder::Paint(WinPIPixmap& device) {
    DidedAutoCriticalSection hold(&lock_);
    // A selected layer stops the painting of the merged picture, except when the picture came from
    // a surface.
    if (!visible_ || !IsOpen() || (layerIndex_ > 0 && !surfaceSource_)) return;
    // A picture from a surface is shown as it is, without the subpicture.
    const WinPIPixmap& shown = subpicture_ && !surfaceSource_ ? Composite() : *picture_;
    Graphics graphics(device);
    ThrowIfFailed(graphics.DrawImage(shown, PiFRect::FromPiRect(drawRect_), shown.GetBounds()));
}
