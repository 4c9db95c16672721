/*
 * Turns samples grabbed from a DirectShow graph into packed DIBs, and answers the decoder's
 * smaller settings calls. A sample enters through FrameCallback, which writes the grabbed format's
 * header and then the pixels into frame_buffer_, has the alpha of 32-bit pixels set to opaque,
 * counts the frame and wakes the threads waiting on frame_arrived_. Buffer, format and wanted
 * count must be in place before samples arrive, since a sample that finds no buffer or format is
 * counted but not copied. Teardown unloads the medium before it releases the renderers and the
 * window.
 */
#include "decoders/directshow/directshow_decoder.h"

#include <algorithm>
#include <cstring>

#include "core/os/locks.h"
#include "core/util/string_utils.h"
#include "decoders/directshow/ds_window.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/directshow/subpicture_renderer.h"
#include "decoders/graph/filter_graph.h"
#include "pixmap/packed_dib.h"

namespace DirectShowDecoding {

bool HasExtension(std::string_view extension_of_file, std::string_view extension) {
    return StringUtils::EqualNoCase(extension_of_file, extension);
}

namespace {

BitmapInfo AsBitmapInfo(const DirectShow::BitmapInfoHeader& header) {
    BitmapInfo info;
    info.size = header.size;
    info.width = header.width;
    info.height = header.height;
    info.bit_count = header.bitCount;
    info.compression = static_cast<BitmapInfo::Compression>(header.compression);
    info.image_size = header.sizeImage;
    return info;
}

}  // namespace

std::size_t HeaderBytes(const DirectShow::BitmapInfoHeader& header) {
    return PackedDibUtils::GetHeaderSize(AsBitmapInfo(header));
}

std::size_t ImageBytes(const DirectShow::BitmapInfoHeader& header) {
    return PackedDibUtils::GetImageSize(AsBitmapInfo(header));
}

}  // namespace DirectShowDecoding

DirectShowDecoder::DirectShowDecoder() = default;

DirectShowDecoder::~DirectShowDecoder() {
    try {
        // Runs while the renderers and the window still exist; they are released below in a fixed
        // order.
        Unload();
    } catch (...) {
        // An engine error of a stop has nowhere to go from a destructor; the graph goes all the same.
    }
    subpicture_renderer_.reset();
    video_mixing_renderer_.reset();
    video_window_.reset();
}

AVDecoderAPI::Status DirectShowDecoder::SetAudioWindow(AVWindow*&, WindowSystem::WindowHandle) {
    return kNotSupported;
}

// Playing faster or backwards is not something that these graphs do.
AVDecoderAPI::Status DirectShowDecoder::FastForward(std::uint32_t) { return kFailed; }
AVDecoderAPI::Status DirectShowDecoder::Rewind(std::uint32_t rate) { return FastForward(rate); }

void DirectShowDecoder::SetParam(std::uint32_t) {}

// The answer is the first word itself, so it does not tell success from failure.
AVDecoderAPI::Status DirectShowDecoder::SetFrameHint(std::uint32_t first, std::uint32_t second) {
    frame_hint_[0] = first;
    frame_hint_[1] = second;
    return static_cast<Status>(first);
}

// A null `stream` counts as 0, and the exactness flag has no effect.
AVDecoderAPI::Status DirectShowDecoder::SetPosition(StreamKind kind, const std::uint32_t* stream, bool) {
    return DirectShowDecoding::AnswerGraphErrors([&] { return SelectStream(kind, stream ? *stream : 0); });
}

void DirectShowDecoder::FrameCallback(DirectShowDecoder* decoder, double, const std::uint8_t* bytes,
                                      std::int32_t length) {
    if (!decoder) return;
    // Static, so one lock serialises the callbacks of all decoders in the process.
    static std::int32_t lock_word = 0;
    {
        WinSpinLock lock(&lock_word);
        // With one frame wanted, the first sample finds 0 taken and is copied; the second finds 1
        // and leaves without touching the buffer or waking anyone.
        if (decoder->frames_taken_ >= decoder->frames_wanted_) return;
        if (!decoder->frame_buffer_.empty() && decoder->grabbed_format_) {
            decoder->frame_copy_busy_ = true;
            const auto header = DirectShow::ToBytes(*decoder->grabbed_format_);
            std::span<std::uint8_t> buffer = decoder->frame_buffer_;
            // Cutting the header to the buffer keeps the subtraction below from wrapping around.
            const std::size_t header_size = std::min(header.size(), buffer.size());
            std::copy_n(header.begin(), header_size, buffer.begin());
            // The buffer holds what the size query gave; a sample that is longer or shorter than the
            // grabbed format says is cut to it.
            const std::size_t image_size =
                std::min({DirectShowDecoding::ImageBytes(*decoder->grabbed_format_),
                          static_cast<std::size_t>(std::max(length, 0)), buffer.size() - header_size});
            if (bytes)
                std::copy_n(bytes, image_size, buffer.begin() + static_cast<std::ptrdiff_t>(header_size));
            SetDibAlpha(buffer, 255);
            decoder->frame_copy_busy_ = false;
        }
        ++decoder->frames_taken_;
    }
    // Notifying under the mutex means that a waiter checking the count under it cannot miss the
    // wake between its check and its sleep.
    std::lock_guard wake(decoder->frame_mutex_);
    decoder->frame_arrived_.notify_all();
}

void DirectShowDecoder::SetDibAlpha(std::span<std::uint8_t> dib, std::uint8_t value) {
    const auto header = DirectShow::ReadBitmapInfoHeader(dib);
    if (!header || header->bitCount != 32 || header->width <= 0 || header->height <= 0) return;
    const std::size_t header_size = std::max<std::size_t>(header->size, DirectShow::BitmapInfoHeader::kSize);
    if (header_size > dib.size()) return;
    // Whole pixels that fit set the limit: a 2 by 2 picture after a 40-byte header in 56 bytes
    // gives min(4, 16 / 4) = 4, and bytes 43, 47, 51 and 55 are set.
    const std::size_t pixels =
        std::min(static_cast<std::size_t>(header->width) * header->height, (dib.size() - header_size) / 4);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) dib[header_size + pixel * 4 + 3] = value;
}
