#pragma once

#include <cstdint>
#include <memory>

#include "platform/encoding/status.h"

namespace platform::encoding {

/// Rows of 24-bit or 32-bit pixels; `row_step` is negative for pictures stored bottom row first.
struct PictureRows {
    std::uint8_t* top_row = nullptr;
    std::ptrdiff_t row_step = 0;
    int width = 0;
    int height = 0;
    int depth = 24;  ///< 24 or 32 bits a pixel.
};

/// Scales pictures of one size and depth to another size of the same depth, bicubically. Keep one for each
/// pair of sizes: making it is the costly part.
class PictureScaler {
public:
    virtual ~PictureScaler() = default;

    /// `from` and `to` have the sizes and depth that the scaler was made for.
    virtual EncodeStatus Scale(const PictureRows& from, const PictureRows& to) = 0;
};

struct OpenedPictureScaler {
    EncodeStatus status = EncodeStatus::Ok;
    std::unique_ptr<PictureScaler> scaler;
};

OpenedPictureScaler OpenPictureScaler(int from_width, int from_height, int to_width, int to_height, int depth,
                                      int threads = 1);

}  // namespace platform::encoding
