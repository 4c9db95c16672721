/*
 * Copies the caller's rows into a Cairo surface and has Cairo encode them through a callback to a
 * stdio file, which takes the final name only once it is complete. The first failure ends the
 * work, removes the partial file and is answered as an errno value.
 */
#include "platform/png_file.h"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text/cairo_canvas.h"

namespace platform {
namespace {

// Cairo writes through this, so that a failure keeps the system's reason, as a full disk.
struct PNGSink {
    std::FILE* file = nullptr;
    Errno error = 0;
};

// A short write stops the encoding. EIO stands in when stdio sets no errno, so the sink never
// keeps 0 for a failed write.
cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* const sink = static_cast<PNGSink*>(closure);
    if (std::fwrite(data, 1, length, sink->file) == length) return CAIRO_STATUS_SUCCESS;
    sink->error = errno != 0 ? errno : EIO;
    return CAIRO_STATUS_WRITE_ERROR;
}

Errno WritePNGStream(cairo_surface_t* surface, const std::string& path) {
    PNGSink sink{.file = std::fopen(path.c_str(), "wb")};
    if (!sink.file) return errno;
    // Cleared so that WriteChunk cannot report a value left over from an earlier call.
    errno = 0;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, WriteChunk, &sink);
    // Buffered bytes may reach the disk only here or at the close, so both are checked; the
    // earliest error is the one kept.
    if (std::fflush(sink.file) != 0 && sink.error == 0) sink.error = errno;
    if (std::fclose(sink.file) != 0 && sink.error == 0) sink.error = errno;
    if (sink.error != 0) return sink.error;
    if (status == CAIRO_STATUS_NO_MEMORY) return ENOMEM;
    return status == CAIRO_STATUS_SUCCESS ? 0 : EIO;
}

}  // namespace

Errno WritePNGFile(const std::string& path, std::int32_t width, std::int32_t height, std::int32_t stride,
                   std::span<const std::uint8_t> pixels) {
    // The last row may end without its padding: width 2, height 3 and stride 12 need 12 * 2 + 8 =
    // 32 bytes, not 36.
    if (width <= 0 || height <= 0 || stride < width * 4 ||
        pixels.size() < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
                            static_cast<std::size_t>(width) * 4)
        return EINVAL;

    // Cairo only encodes the file: its surface takes a copy of the rows, whose fourth byte it ignores.
    const int cairo_stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(cairo_stride) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        std::memcpy(&rows[static_cast<std::size_t>(y) * cairo_stride],
                    &pixels[static_cast<std::size_t>(y) * stride], static_cast<std::size_t>(width) * 4);
    }
    // The surface draws on the vector's memory without owning it, so it is declared after `rows`
    // and destroyed before it.
    const cairo::Surface surface(
        cairo_image_surface_create_for_data(rows.data(), CAIRO_FORMAT_RGB24, width, height, cairo_stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return ENOMEM;

    // In the same folder as the target, since a rename cannot cross file systems.
    const std::string partial = path + ".part";
    if (const Errno error = WritePNGStream(surface.get(), partial)) {
        std::remove(partial.c_str());
        return error;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        const Errno error = errno;
        std::remove(partial.c_str());
        return error;
    }
    return 0;
}

}  // namespace platform
