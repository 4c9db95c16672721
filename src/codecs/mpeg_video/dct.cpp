#include "codecs/mpeg_video/dct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MpegVideo {
namespace {

using Matrix = std::array<std::array<double, kBlockSize>, kBlockSize>;

struct Basis {
    Matrix by_frequency;
    Matrix by_position;
};

const Basis& CosineBasis() {
    static const Basis basis = [] {
        Basis made{};
        for (int k = 0; k < kBlockSize; ++k) {
            const double scale = k == 0 ? std::sqrt(0.125) : 0.5;
            for (int n = 0; n < kBlockSize; ++n) {
                made.by_frequency[k][n] = scale * std::cos(std::numbers::pi / kBlockSize * k * (n + 0.5));
                made.by_position[n][k] = made.by_frequency[k][n];
            }
        }
        return made;
    }();
    return basis;
}

Matrix Product(const Matrix& left, const Matrix& right) {
    Matrix product{};
    for (int row = 0; row < kBlockSize; ++row) {
        for (int k = 0; k < kBlockSize; ++k) {
            const double factor = left[row][k];
            if (factor == 0) continue;  // as most coefficients are
            for (int column = 0; column < kBlockSize; ++column)
                product[row][column] += factor * right[k][column];
        }
    }
    return product;
}

Matrix AsMatrix(const Block& block) {
    Matrix matrix;
    for (int i = 0; i < kBlockArea; ++i) matrix[i / kBlockSize][i % kBlockSize] = block[i];
    return matrix;
}

Block RoundedDown(const Matrix& matrix, double bias) {
    Block block;
    for (int i = 0; i < kBlockArea; ++i)
        block[i] = static_cast<std::int16_t>(std::floor(matrix[i / kBlockSize][i % kBlockSize] + bias));
    return block;
}

}  // namespace

Block ForwardDct(const Block& samples) {
    // Coefficients often fall exactly on a half, where the noise of the arithmetic would decide the rounding.
    constexpr double kJustUnderHalf = 0.499999;
    const Basis& basis = CosineBasis();
    return RoundedDown(Product(basis.by_frequency, Product(AsMatrix(samples), basis.by_position)),
                       kJustUnderHalf);
}

Block InverseDct(const Block& coefficients) {
    const Basis& basis = CosineBasis();
    Block samples =
        RoundedDown(Product(basis.by_position, Product(AsMatrix(coefficients), basis.by_frequency)), 0.5);
    for (std::int16_t& sample : samples) sample = std::clamp<std::int16_t>(sample, -256, 255);
    return samples;
}

}  // namespace MpegVideo
