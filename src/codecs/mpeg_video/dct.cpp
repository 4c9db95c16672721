#include "codecs/mpeg_video/dct.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace MpegVideo {
namespace {

using Matrix = std::array<std::array<double, kBlockSize>, kBlockSize>;

struct Basis {
    Matrix by_frequency;
    Matrix by_position;
};

/// The cosines of a transform of `size` samples. A smaller one keeps the weights of the full size, which
/// makes its first coefficient 8 times the mean of its samples too.
Basis MakeBasis(int size) {
    Basis made{};
    for (int k = 0; k < size; ++k) {
        const double scale = k == 0 ? std::sqrt(0.125) : 0.5;
        for (int n = 0; n < size; ++n) {
            made.by_frequency[k][n] = scale * std::cos(std::numbers::pi / size * k * (n + 0.5));
            made.by_position[n][k] = made.by_frequency[k][n];
        }
    }
    return made;
}

/// For the sizes 1, 2, 4 and 8.
const Basis& CosineBasis(int size) {
    static const std::array<Basis, 4> bases = {MakeBasis(1), MakeBasis(2), MakeBasis(4), MakeBasis(8)};
    return bases[std::countr_zero(static_cast<unsigned>(size))];
}

/// Of the upper left `size` x `size` of both.
Matrix Product(const Matrix& left, const Matrix& right, int size = kBlockSize) {
    Matrix product{};
    for (int row = 0; row < size; ++row) {
        for (int k = 0; k < size; ++k) {
            const double factor = left[row][k];
            if (factor == 0) continue;  // as most coefficients are
            for (int column = 0; column < size; ++column) product[row][column] += factor * right[k][column];
        }
    }
    return product;
}

/// The upper left `size` x `size` of the block; the rest is left undefined.
Matrix AsMatrix(const Block& block, int size = kBlockSize) {
    Matrix matrix;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) matrix[row][column] = block[row * kBlockSize + column];
    }
    return matrix;
}

/// The upper left `size` x `size`, row by row.
Block RoundedDown(const Matrix& matrix, double bias, int size = kBlockSize) {
    Block block{};
    for (int i = 0; i < size * size; ++i)
        block[i] = static_cast<std::int16_t>(std::floor(matrix[i / size][i % size] + bias));
    return block;
}

}  // namespace

Block ForwardDct(const Block& samples) {
    // Coefficients often fall exactly on a half, where the noise of the arithmetic would decide the rounding.
    constexpr double kJustUnderHalf = 0.499999;
    const Basis& basis = CosineBasis(kBlockSize);
    return RoundedDown(Product(basis.by_frequency, Product(AsMatrix(samples), basis.by_position)),
                       kJustUnderHalf);
}

Block InverseDct(const Block& coefficients, int size) {
    const Basis& basis = CosineBasis(size);
    Block samples = RoundedDown(
        Product(basis.by_position, Product(AsMatrix(coefficients, size), basis.by_frequency, size), size),
        0.5, size);
    for (std::int16_t& sample : samples) sample = std::clamp<std::int16_t>(sample, -256, 255);
    return samples;
}

}  // namespace MpegVideo
