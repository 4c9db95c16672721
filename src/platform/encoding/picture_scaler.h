#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/encoding/status.h"

namespace platform::encoding {

/// The bits a pixel of planar 4:2:0 pictures, by which a depth names them.
inline constexpr int kPlanarDepth = 12;

/// Rows of 24-bit or 32-bit pixels, or the luma rows of a planar 4:2:0 picture (12 bits a pixel);
/// `row_step` is negative for pictures stored bottom row first.
struct PictureRows {
    std::uint8_t* top_row = nullptr;
    std::ptrdiff_t row_step = 0;
    int width = 0;
    int height = 0;
    int depth = 24;  ///< 24 or 32 bits a pixel, or `kPlanarDepth`.
    /// Of a planar picture: the top rows of its blue and red difference planes, each half as wide and half
    /// as high as the luma, and the bytes from one of their rows to the next.
    std::array<std::uint8_t*, 2> chroma_rows{};
    std::ptrdiff_t chroma_step = 0;
};

/// Scales pictures of one size and depth to another size of the same depth, bicubically. Keep one for each
/// pair of sizes: making it is the costly part.
class PictureScaler {
public:
    virtual ~PictureScaler() = default;

    /// `from` and `to` have the sizes and depth that the scaler was made for.
    virtual EncodeStatus Scale(const PictureRows& from, const PictureRows& to) = 0;
};

struct [[nodiscard]] OpenedPictureScaler {
    EncodeStatus status = EncodeStatus::Ok;
    std::unique_ptr<PictureScaler> scaler;
};

OpenedPictureScaler OpenPictureScaler(int from_width, int from_height, int to_width, int to_height, int depth,
                                      int threads = 1);

}  // namespace platform::encoding
