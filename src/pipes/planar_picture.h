#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

/// A picture of a video pipe in planar 4:2:0 YUV, BT.601 limited range, as discs code it: the luma plane,
/// then the blue and the red difference planes, each half as wide and half as high. Every plane's rows are
/// top first and unpadded, so the bytes are those of an I420 buffer. The size is even; pixels are counted
/// in luma samples. A copy shares the bytes of its picture until either of them is written.
class PlanarPicture {
public:
    /// The rows of a planar 4:2:0 picture held elsewhere: of each plane, its top row and the step to the
    /// next.
    struct Rows {
        std::int32_t width = 0;
        std::int32_t height = 0;
        const std::uint8_t* top[3] = {};
        std::ptrdiff_t step[3] = {};
    };

    static constexpr int kPlanes = 3;
    /// The values of black.
    static constexpr std::uint8_t kBlackLuma = 16;
    static constexpr std::uint8_t kNoColour = 128;

    /// A black picture.
    PlanarPicture(std::int32_t width, std::int32_t height);
    /// A black picture with the picture of `placed` on it, its top left at the even column `x` and row `y`,
    /// wholly within: each byte is written once.
    PlanarPicture(std::int32_t width, std::int32_t height, const Rows& placed, std::int32_t x = 0,
                  std::int32_t y = 0);
    /// A picture of the I420 `bytes`, which hold at least `Bytes(width, height)`.
    PlanarPicture(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> bytes);
    /// A picture that takes over the I420 `bytes`, which hold at least `Bytes(width, height)`: nothing is
    /// copied.
    PlanarPicture(std::int32_t width, std::int32_t height, std::vector<std::uint8_t>&& bytes);

    /// The bytes of a picture of this size.
    static std::size_t Bytes(std::int32_t width, std::int32_t height);
    /// The rows of the I420 `bytes` of a picture of `width` × `height`, its planes one after the other as a
    /// picture of that size holds them.
    static Rows RowsOf(std::int32_t width, std::int32_t height, const std::uint8_t* bytes);
    /// The I420 bytes of a black picture of `width` × `height` with `placed` on it, as the placing
    /// constructor makes them, in place of what `bytes` held: each byte is written once.
    static void Place(std::int32_t width, std::int32_t height, const Rows& placed, std::int32_t x,
                      std::int32_t y, std::vector<std::uint8_t>& bytes);

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t PlaneWidth(int plane) const { return plane == 0 ? width_ : width_ / 2; }
    std::int32_t PlaneHeight(int plane) const { return plane == 0 ? height_ : height_ / 2; }
    /// This picture's rows.
    Rows GetRows() const;

    /// Row `row` of `plane`, counted from its top; writable, the picture's own.
    std::uint8_t* Row(int plane, std::int32_t row) { return Own().data() + Offset(plane, row); }
    const std::uint8_t* Row(int plane, std::int32_t row) const { return bytes_->data() + Offset(plane, row); }
    /// Whether the two pictures are copies that still share their bytes.
    bool SharesBytesWith(const PlanarPicture& other) const { return bytes_ == other.bytes_; }

private:
    std::size_t Offset(int plane, std::int32_t row) const;
    /// The bytes, copied first where another picture shares them.
    std::vector<std::uint8_t>& Own();

    std::int32_t width_;
    std::int32_t height_;
    std::shared_ptr<std::vector<std::uint8_t>> bytes_;
};
