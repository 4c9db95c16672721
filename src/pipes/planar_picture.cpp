#include "pipes/planar_picture.h"

#include <algorithm>

#include "core/errors/qk_x.h"

namespace {

bool IsEvenSize(std::int32_t width, std::int32_t height) {
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0;
}

}  // namespace

PlanarPicture::PlanarPicture(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
    if (!IsEvenSize(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture has an odd size");
    const std::size_t luma = std::size_t(width) * std::size_t(height);
    bytes_.assign(Bytes(width, height), kNoColour);
    std::fill_n(bytes_.begin(), luma, kBlackLuma);
}

PlanarPicture::PlanarPicture(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> bytes)
    : width_(width), height_(height) {
    if (!IsEvenSize(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture has an odd size");
    if (bytes.size() < Bytes(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture is smaller than its size");
    bytes_.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(Bytes(width, height)));
}

PlanarPicture::PlanarPicture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t>&& bytes)
    : width_(width), height_(height) {
    if (!IsEvenSize(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture has an odd size");
    if (bytes.size() < Bytes(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture is smaller than its size");
    bytes_ = std::move(bytes);
    bytes_.resize(Bytes(width, height));
}

std::size_t PlanarPicture::Bytes(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    const std::size_t luma = std::size_t(width) * std::size_t(height);
    return luma + luma / 2;
}

std::size_t PlanarPicture::Offset(int plane, std::int32_t row) const {
    const std::size_t luma = std::size_t(width_) * std::size_t(height_);
    const std::size_t start = plane == 0 ? 0 : plane == 1 ? luma : luma + luma / 4;
    return start + std::size_t(PlaneWidth(plane)) * std::size_t(row);
}
