// The loaded medium's current picture, as a pixmap or a drawing surface.

#include <cstring>
#include <limits>

#include "decoders/still/win_image_decoder.h"
#include "decoders/win_decoders.h"
#include "pixmap/packed_dib.h"
#include "pixmap/win_pixmap.h"
#include "surfaces/surface.h"

// Pictures come from the video or still decoder as a packed DIB, or straight from the still
// decoder as a pixmap. `FetchCurrentImage` asks its decoder twice, first with an empty buffer to
// learn the byte count, then with a buffer of that size. `FrameInto` converts and, if asked,
// scales the result, and both `GetFrame` and `GetFrameToSurface` go through it. The time matters
// only to the video decoder, the area only to the still one.
bool CWinDecoders::FetchCurrentImage(double time, PiRect* area, std::vector<std::uint8_t>& packed) {
    if (videoDecoder_) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (videoDecoder_->GetVideoSize(width, height) != AVDecoderAPI::kOk || width == 0 || height == 0)
            return false;
        std::int32_t size = 0;
        // The requested time goes with this size query only; the call that fills the buffer passes
        // -1.0.
        if (videoDecoder_->GetCurrentImage(time, size, {}) == AVDecoderAPI::kNotSupported || size <= 0)
            return false;
        packed.assign(static_cast<std::size_t>(size), 0);
        return videoDecoder_->GetCurrentImage(-1.0, size, packed) == AVDecoderAPI::kOk;
    }
    if (stillDecoder_) {
        std::int32_t size = 0;
        if (!stillDecoder_->GetCurrentImage({}, size, false, area) || size <= 0) return false;
        packed.assign(static_cast<std::size_t>(size), 0);
        return stillDecoder_->GetCurrentImage(packed, size, false, area);
    }
    return false;
}

bool CWinDecoders::FrameInto(WinPIPixmap& frame, double time, PiRect* area, std::optional<PiSize> size) {
    if (stillDecoder_) return stillDecoder_->GetFrame(frame, false, area, size ? &*size : nullptr);
    std::vector<std::uint8_t> packed;
    if (!FetchCurrentImage(time, area, packed)) return false;
    const BitmapInfo info = PackedDibUtils::ReadInfo(packed);
    const auto bits = PackedDibUtils::GetBitsPtr(packed);
    if (!size) return frame.ConvertFromDIB(info, bits);
    WinPIPixmap picture;
    if (!picture.ConvertFromDIB(info, bits)) return false;
    // The result has exactly the asked size, at the picture's own depth and without regard to its
    // proportions: 720 by 480 asked for as 100 by 100 is squeezed.
    frame.Allocate(size->width, size->height, picture.GetDepth());
    frame.StretchBits(picture, PiRect(0, 0, size->width, size->height),
                      PiRect(0, 0, picture.GetWidth(), picture.GetHeight()));
    return true;
}

bool CWinDecoders::GetFrame(PIPixmap& frame, double time, PiRect* area, std::optional<PiSize> size) {
    auto* destination = dynamic_cast<WinPIPixmap*>(&frame);
    if (!destination) return false;
    return FrameInto(*destination, time, area, size);
}

bool CWinDecoders::GetFrameToSurface(DidedSurface::BaseSurface& surface, double time, PiRect* area,
                                     std::optional<PiSize> size, bool flip) {
    if (!dynamic_cast<DidedSurface::WinSurface*>(&surface)) return false;
    WinPIPixmap frame;
    if (!FrameInto(frame, time, area, size)) return false;
    PixLock lock(frame);
    // Rows padded to four bytes, so that 24-bit pictures of any width keep their shape.
    const auto pitch =
        static_cast<std::int32_t>(PackedDibUtils::GetRowBytes(frame.GetWidth(), frame.GetDepth()));
    const std::int32_t rows = frame.GetHeight();
    // With the padding, a 24-bit picture 5 pixels wide has 15 bytes of colour in a row of 16.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(rows));
    for (std::int32_t row = 0; row < rows; ++row) {
        // Top row first; a flip stores the bottom one there instead.
        const std::uint8_t* line = frame.GetConstScanLine(frame.RowOfLine(flip ? rows - 1 - row : row));
        // The two row lengths may differ, so the shorter one bounds the copy; any rest of the row
        // keeps the zero it was created with.
        std::memcpy(bits.data() + static_cast<std::size_t>(row) * pitch, line,
                    std::min<std::size_t>(static_cast<std::size_t>(pitch),
                                          static_cast<std::size_t>(frame.GetRowBytes())));
    }
    // The surface has to take a copy, since `bits` ends with this method.
    surface.SetUpByDepth(frame.GetWidth(), rows, frame.GetDepth(), bits, pitch,
                         DidedSurface::MemoryMode::Copy);
    return true;
}
