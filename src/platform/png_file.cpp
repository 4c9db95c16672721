#include "platform/png_file.h"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text/cairo_canvas.h"

namespace platform {

Errno WritePNGFile(const std::string& path, std::int32_t width, std::int32_t height, std::int32_t stride,
                   std::span<const std::uint8_t> pixels) {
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
    const cairo::Surface surface(
        cairo_image_surface_create_for_data(rows.data(), CAIRO_FORMAT_RGB24, width, height, cairo_stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return ENOMEM;

    const std::string partial = path + ".part";
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), partial.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::remove(partial.c_str());
        return status == CAIRO_STATUS_NO_MEMORY ? ENOMEM : EIO;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        const Errno error = errno;
        std::remove(partial.c_str());
        return error;
    }
    return 0;
}

}  // namespace platform
