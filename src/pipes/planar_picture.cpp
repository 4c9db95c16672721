/*
 * Builds and shares 4:2:0 pictures kept as one block of bytes, the luma plane followed by two
 * difference planes of a quarter of its size. The constructors check the size and put the bytes
 * behind a shared pointer, so copying a picture copies no pixels. Reads go straight to the block,
 * while writes pass through `Own`, which first separates the picture from its copies. `RowsOf`,
 * `Offset` and `Place` must agree on the order and size of the planes.
 */
#include "pipes/planar_picture.h"

#include <algorithm>

#include "core/errors/qk_x.h"

namespace {

// Zero and negative sizes fail as well. An odd side could not be halved exactly for the difference
// planes.
bool IsEvenSize(std::int32_t width, std::int32_t height) {
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0;
}

}  // namespace

PlanarPicture::PlanarPicture(std::int32_t width, std::int32_t height) : width_(width), height_(height) {
    if (!IsEvenSize(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture has an odd size");
    const std::size_t luma = std::size_t(width) * std::size_t(height);
    // The whole block gets the neutral colour value, then the luma part is overwritten: at 720 ×
    // 480, the first 345,600 of 518,400 bytes.
    bytes_ = std::make_shared<std::vector<std::uint8_t>>(Bytes(width, height), kNoColour);
    std::fill_n(bytes_->begin(), luma, kBlackLuma);
}

PlanarPicture::PlanarPicture(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> bytes)
    : width_(width), height_(height) {
    if (!IsEvenSize(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture has an odd size");
    if (bytes.size() < Bytes(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture is smaller than its size");
    bytes_ = std::make_shared<std::vector<std::uint8_t>>(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(Bytes(width, height)));
}

PlanarPicture::PlanarPicture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t>&& bytes)
    : width_(width), height_(height) {
    if (!IsEvenSize(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture has an odd size");
    if (bytes.size() < Bytes(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture is smaller than its size");
    bytes_ = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    // Drops surplus bytes at the end; shrinking a vector does not reallocate, so the pixels stay
    // where they are.
    bytes_->resize(Bytes(width, height));
}

PlanarPicture::PlanarPicture(std::int32_t width, std::int32_t height, const Rows& placed, std::int32_t x,
                             std::int32_t y)
    : width_(width), height_(height) {
    bytes_ = std::make_shared<std::vector<std::uint8_t>>();
    Place(width, height, placed, x, y, *bytes_);
}

// All checks come before `clear`, so a refused call leaves `bytes` as it was. `placed` must not
// point into `bytes`, which is emptied before the rows are read.
void PlanarPicture::Place(std::int32_t width, std::int32_t height, const Rows& placed, std::int32_t x,
                          std::int32_t y, std::vector<std::uint8_t>& bytes) {
    if (!IsEvenSize(width, height))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "A planar picture has an odd size");
    // Comparing with `width - x` avoids the overflow that `x + placed.width` could run into; `x`
    // is known not to be negative by then.
    if (!IsEvenSize(placed.width, placed.height) || x < 0 || y < 0 || x % 2 != 0 || y % 2 != 0 ||
        placed.width > width - x || placed.height > height - y)
        QK_X::ThrowQKErr(QK_X::kAssertionCode,
                         "A planar picture does not lie within the one it is placed on");
    bytes.clear();
    bytes.reserve(Bytes(width, height));
    // Each plane is appended from top to bottom: black rows, the placed rows with black on both
    // sides, black rows. A 704 × 480 picture at x = 8, y = 48 on 720 × 576 gets 48 black luma rows
    // above and below and 8 black pixels on either side; in the difference planes these are 24 and
    // 4.
    for (int plane = 0; plane < kPlanes; ++plane) {
        const int divisor = plane == 0 ? 1 : 2;
        const std::uint8_t black = plane == 0 ? kBlackLuma : kNoColour;
        const auto columns = static_cast<std::size_t>(width / divisor);
        const auto left = static_cast<std::size_t>(x / divisor);
        const auto placed_columns = static_cast<std::size_t>(placed.width / divisor);
        const std::int32_t first = y / divisor, end = first + placed.height / divisor;
        bytes.insert(bytes.end(), columns * static_cast<std::size_t>(first), black);
        for (std::int32_t line = first; line < end; ++line) {
            // The source's own step is used, so its rows may be padded, or run upwards with a
            // negative step.
            const std::uint8_t* from = placed.top[plane] + placed.step[plane] * (line - first);
            bytes.insert(bytes.end(), left, black);
            bytes.insert(bytes.end(), from, from + placed_columns);
            bytes.insert(bytes.end(), columns - left - placed_columns, black);
        }
        bytes.insert(bytes.end(), columns * static_cast<std::size_t>(height / divisor - end), black);
    }
}

// The pointers hold no share of the bytes. A later write may move this picture to a new block, so
// fetch the rows again after writing.
PlanarPicture::Rows PlanarPicture::GetRows() const { return RowsOf(width_, height_, bytes_->data()); }

PlanarPicture::Rows PlanarPicture::RowsOf(std::int32_t width, std::int32_t height,
                                          const std::uint8_t* bytes) {
    // At 720 × 480 the planes start at 0, 345,600 and 432,000.
    const std::size_t luma = std::size_t(width) * std::size_t(height);
    const std::ptrdiff_t step = width;
    return {.width = width,
            .height = height,
            .top = {bytes, bytes + luma, bytes + luma + luma / 4},
            .step = {step, step / 2, step / 2}};
}

std::size_t PlanarPicture::Bytes(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return 0;
    // Widening before the multiplication keeps large sizes from overflowing 32 bits.
    const std::size_t luma = std::size_t(width) * std::size_t(height);
    return luma + luma / 2;
}

// The writable `Row` comes here even if the caller only reads, so on a shared picture that is not
// const it costs a full copy.
std::vector<std::uint8_t>& PlanarPicture::Own() {
    // A picture that is the bytes' only owner stays so: no other can take a share of them meanwhile.
    if (bytes_.use_count() > 1) bytes_ = std::make_shared<std::vector<std::uint8_t>>(*bytes_);
    return *bytes_;
}

// `row` is not checked. At 720 × 480, row 10 of plane 2 starts at 432,000 + 360 × 10 = 435,600.
std::size_t PlanarPicture::Offset(int plane, std::int32_t row) const {
    const std::size_t luma = std::size_t(width_) * std::size_t(height_);
    const std::size_t start = plane == 0 ? 0 : plane == 1 ? luma : luma + luma / 4;
    return start + std::size_t(PlaneWidth(plane)) * std::size_t(row);
}
