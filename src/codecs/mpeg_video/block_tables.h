#pragma once

#include <algorithm>

#include "codecs/mpeg_video/syntax.h"

namespace MpegVideo {

/// The positions in a block, in the order in which coefficients are coded.
using Scan = std::array<std::uint8_t, kBlockArea>;

/// Walks the anti-diagonals, turning at each edge.
inline constexpr Scan kZigZagScan = [] {
    Scan scan{};
    int count = 0;
    for (int diagonal = 0; diagonal < 2 * kBlockSize - 1; ++diagonal) {
        for (int step = 0; step <= diagonal; ++step) {
            const int row = diagonal % 2 == 1 ? step : diagonal - step;
            const int column = diagonal - row;
            if (std::max(row, column) < kBlockSize)
                scan[count++] = static_cast<std::uint8_t>(row * kBlockSize + column);
        }
    }
    return scan;
}();

// clang-format off
inline constexpr Scan kAlternateScan = {
     0,  8, 16, 24,  1,  9,  2, 10, 17, 25, 32, 40, 48, 56, 57, 49,
    41, 33, 26, 18,  3, 11,  4, 12, 19, 27, 34, 42, 50, 58, 35, 43,
    51, 59, 20, 28,  5, 13,  6, 14, 21, 29, 36, 44, 52, 60, 37, 45,
    53, 61, 22, 30,  7, 15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63,
};

inline constexpr QuantiserMatrix kDefaultIntraMatrix = {
     8, 16, 19, 22, 26, 27, 29, 34,
    16, 16, 22, 24, 27, 29, 34, 37,
    19, 22, 26, 27, 29, 34, 34, 38,
    22, 22, 26, 27, 29, 34, 37, 40,
    22, 26, 27, 29, 32, 35, 40, 48,
    26, 27, 29, 32, 35, 40, 48, 58,
    26, 27, 29, 34, 38, 46, 56, 69,
    27, 29, 35, 38, 46, 56, 69, 83,
};

/// The quantiser scale by its code, when q_scale_type is 1.
inline constexpr std::array<std::uint8_t, 32> kNonLinearQuantiserScale = {
     0,  1,  2,  3,  4,  5,  6,  7,  8, 10, 12, 14, 16, 18,  20,  22,
    24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 104, 112,
};
// clang-format on

inline constexpr QuantiserMatrix kDefaultNonIntraMatrix = [] {
    QuantiserMatrix matrix{};
    matrix.fill(16);
    return matrix;
}();

}  // namespace MpegVideo
