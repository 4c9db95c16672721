/*
 * Recolours 4:2:0 pictures in place so that a reader that assumes BT.601 shows them right. A
 * lookup by colour space gives the source's luma weights, or nothing where no conversion is due.
 * The constructor turns these into six fixed-point factors, which stay unchanged afterwards. The
 * pass over a picture then uses integers alone, sixteen difference samples at a time and the rest
 * singly.
 */
#include "platform/media/matrix_to_601.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace platform::media {
namespace {

constexpr int kZero = 128;  // of a colour difference
constexpr double kUnit = 65536.0;
/// Difference samples converted at once: as many as a processor's vectors take, so that a film's pictures,
/// which are all converted, keep up with its decoder.
constexpr int kSamples = 16;

int Fixed(double value) { return static_cast<int>(std::lround(value * kUnit)); }

int Weigh(const std::array<int, 2>& weights, int u, int v) {
    return (weights[0] * u + weights[1] * v + (1 << 15)) >> 16;
}

// Bounds are those of a byte, not of limited range, so values below 16 or above 235 survive.
std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

std::optional<LumaWeights> WeightsOtherThan601(int space) {
    switch (static_cast<AVColorSpace>(space)) {
        case AVCOL_SPC_BT709: return LumaWeights{0.2126, 0.0722};
        case AVCOL_SPC_FCC: return LumaWeights{0.30, 0.11};
        case AVCOL_SPC_SMPTE240M: return LumaWeights{0.212, 0.087};
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: return LumaWeights{0.2627, 0.0593};
        default: return std::nullopt;
    }
}

MatrixTo601::MatrixTo601(LumaWeights from) {
    constexpr LumaWeights kTo{};
    // Y, Pb, Pr of BT.601 for a colour of the source's unit Pb or Pr (luma 0).
    const auto convert = [&](double pb, double pr) {
        const double red = 2 * (1 - from.red) * pr, blue = 2 * (1 - from.blue) * pb;
        // Green is what brings the source's luma to 0 with this red and blue. From BT.709 a unit
        // of Pr has red 1.5748 and green about -0.468, which BT.601 weighs to a luma of about
        // 0.196.
        const double green = -(from.red * red + from.blue * blue) / (1 - from.red - from.blue);
        const double luma = kTo.red * red + (1 - kTo.red - kTo.blue) * green + kTo.blue * blue;
        return std::array{luma, (blue - luma) / (2 * (1 - kTo.blue)), (red - luma) / (2 * (1 - kTo.red))};
    };
    // The conversion is linear, so these two results give that of any colour by weighing and
    // adding.
    const std::array<double, 3> of_pb = convert(1, 0), of_pr = convert(0, 1);
    // Luma spans 219 steps and the differences 224.
    constexpr double kLumaPerDifference = 219.0 / 224.0;
    y_ = {Fixed(of_pb[0] * kLumaPerDifference), Fixed(of_pr[0] * kLumaPerDifference)};
    u_ = {Fixed(of_pb[1]), Fixed(of_pr[1])};
    v_ = {Fixed(of_pb[2]), Fixed(of_pr[2])};
}

template <int Count>
void MatrixTo601::ApplyToSamples(std::uint8_t* u_row, std::uint8_t* v_row,
                                 std::uint8_t* const (&luma_rows)[2], int column) const {
    std::uint8_t us[Count], vs[Count];
    std::copy_n(u_row, Count, us);
    std::copy_n(v_row, Count, vs);
    int luma_shifts[Count];
    for (int i = 0; i < Count; ++i) {
        // Both are taken before either copy is overwritten, as each new difference needs both old
        // ones.
        const int u = us[i] - kZero, v = vs[i] - kZero;
        luma_shifts[i] = Weigh(y_, u, v);
        us[i] = Clamp(kZero + Weigh(u_, u, v));
        vs[i] = Clamp(kZero + Weigh(v_, u, v));
    }
    std::copy_n(us, Count, u_row);
    std::copy_n(vs, Count, v_row);
    for (std::uint8_t* const luma_row : luma_rows) {
        std::uint8_t lumas[2 * Count];
        std::copy_n(luma_row + column, 2 * Count, lumas);
        for (int i = 0; i < Count; ++i) {
            lumas[2 * i] = Clamp(lumas[2 * i] + luma_shifts[i]);
            lumas[2 * i + 1] = Clamp(lumas[2 * i + 1] + luma_shifts[i]);
        }
        std::copy_n(lumas, 2 * Count, luma_row + column);
    }
}

void MatrixTo601::Apply(const std::array<std::uint8_t*, 4>& planes, const std::array<int, 4>& strides,
                        int width, int height) const {
    // Halves round down, so an odd last row or column keeps its values. A width of 35 gives 17
    // difference samples: one run of 16, then one alone.
    for (int row = 0; row < height / 2; ++row) {
        std::uint8_t* u_row = planes[1] + std::ptrdiff_t{strides[1]} * row;
        std::uint8_t* v_row = planes[2] + std::ptrdiff_t{strides[2]} * row;
        std::uint8_t* luma_rows[] = {planes[0] + std::ptrdiff_t{strides[0]} * 2 * row,
                                     planes[0] + std::ptrdiff_t{strides[0]} * (2 * row + 1)};
        int x = 0;
        for (; x + kSamples <= width / 2; x += kSamples)
            ApplyToSamples<kSamples>(u_row + x, v_row + x, luma_rows, 2 * x);
        for (; x < width / 2; ++x) ApplyToSamples<1>(u_row + x, v_row + x, luma_rows, 2 * x);
    }
}

}  // namespace platform::media
