#include "platform/media/hdr_to_sdr.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/media/matrix_to_601.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace platform::media {
namespace {

/// cd/m² of standard white: the light of a disc's white, as HDR's standards and their converters take it.
constexpr double kStandardWhite = 100.0;
/// HLG's display of reference, whose peak its signal's top stands for, and its system gamma there
/// (BT.2100).
constexpr double kHlgDisplayPeak = 1000.0;
constexpr double kHlgSystemGamma = 1.2;
/// HLG's curve above its square-root part (BT.2100).
constexpr double kHlgA = 0.17883277;
constexpr double kHlgB = 1 - 4 * kHlgA;
const double kHlgC = 0.5 - kHlgA * std::log(4 * kHlgA);
/// PQ's curve (SMPTE ST 2084) and its top.
constexpr double kPqM1 = 2610.0 / 16384;
constexpr double kPqM2 = 2523.0 / 4096 * 128;
constexpr double kPqC1 = 3424.0 / 4096;
constexpr double kPqC2 = 2413.0 / 4096 * 32;
constexpr double kPqC3 = 2392.0 / 4096 * 32;
constexpr double kPqTop = 10000.0;
/// The peak of a PQ stream that tells none: that of most mastering displays.
constexpr double kPqUsualPeak = 1000.0;
/// The gamma of BT.1886's display, which the disc's standard range is shown through.
constexpr double kDisplayGamma = 2.4;
/// Of standard white: light up to here keeps its level, so that the mid-tones stay where standard range has
/// them, and the light above it up to the peak rolls off into the rest, evenly by its logarithm as the eye
/// sees highlights, so that they keep their steps up to white.
constexpr double kKnee = 0.5;
/// Of standard white: where a stream says nothing of its peak, the light up to the peak assumed rolls off
/// under this much less than white, and the light beyond it, up to PQ's top, into what is left.
constexpr double kUnstatedPeakRoom = 0.1;

/// Entries of each table: one for each 16-bit level of what it is indexed by, from 0 to 1.
constexpr int kLevels = 65536;
constexpr float kTop = kLevels - 1;

std::vector<float> Table(double (*of)(double)) {
    std::vector<float> table(kLevels);
    for (int i = 0; i < kLevels; ++i) table[std::size_t(i)] = static_cast<float>(of(i / double(kTop)));
    return table;
}

/// HLG's signal to the light that its display shows, relative to standard white. The system gamma acts on
/// each colour alone, as the converters that make HLG of films in standard range apply it, so that those
/// come back as they were.
const std::vector<float>& HlgLight() {
    static const std::vector<float> table = Table([](double signal) {
        const double scene =
            signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - kHlgC) / kHlgA) + kHlgB) / 12;
        return kHlgDisplayPeak / kStandardWhite * std::pow(scene, kHlgSystemGamma);
    });
    return table;
}

/// PQ's signal to light, relative to standard white.
const std::vector<float>& PqLight() {
    static const std::vector<float> table = Table([](double signal) {
        const double power = std::pow(signal, 1 / kPqM2);
        return std::pow(std::max(power - kPqC1, 0.0) / (kPqC2 - kPqC3 * power), 1 / kPqM1) * kPqTop /
               kStandardWhite;
    });
    return table;
}

/// Of the square root of light from 0 to 1 (which keeps the darks' levels apart): its 16-bit code.
const std::vector<std::uint16_t>& StandardCodes() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> codes(kLevels);
        for (int i = 0; i < kLevels; ++i) {
            const double light = std::pow(i / double(kTop), 2.0);
            codes[std::size_t(i)] =
                static_cast<std::uint16_t>(std::lround(kTop * std::pow(light, 1 / kDisplayGamma)));
        }
        return codes;
    }();
    return table;
}

int Level(float value) { return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * kTop + 0.5f); }

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix Inverse(const Matrix& m) {
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix inverse{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The cofactor of the transposed element.
            const int r0 = (column + 1) % 3, r1 = (column + 2) % 3, c0 = (row + 1) % 3, c1 = (row + 2) % 3;
            inverse[row][column] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / determinant;
        }
    }
    return inverse;
}

Matrix Product(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            for (int k = 0; k < 3; ++k) product[row][column] += a[row][k] * b[k][column];
        }
    }
    return product;
}

/// The chromaticities of red, green, blue and white.
using Chromaticities = std::array<std::array<double, 2>, 4>;

constexpr Chromaticities kBt709{{{0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}, {0.3127, 0.3290}}};
constexpr Chromaticities kBt2020{{{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, {0.3127, 0.3290}}};

Chromaticities ChromaticitiesOf(int primaries) {
    switch (static_cast<AVColorPrimaries>(primaries)) {
        case AVCOL_PRI_BT709: return kBt709;
        case AVCOL_PRI_BT470BG: return {{{0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}}};
        case AVCOL_PRI_SMPTE170M:
        case AVCOL_PRI_SMPTE240M: return {{{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {0.3127, 0.3290}}};
        case AVCOL_PRI_SMPTE431: return {{{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.314, 0.351}}};
        case AVCOL_PRI_SMPTE432: return {{{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.3127, 0.3290}}};
        // Pictures of high dynamic range that name no primaries have BT.2020's.
        default: return kBt2020;
    }
}

/// CIE XYZ of linear red, green and blue of the primaries, whose sum is white of luminance 1.
Matrix ToXyz(const Chromaticities& primaries) {
    const auto xyz = [](const std::array<double, 2>& xy) {
        return std::array{xy[0] / xy[1], 1.0, (1 - xy[0] - xy[1]) / xy[1]};
    };
    Matrix m{};
    for (int column = 0; column < 3; ++column) {
        const std::array<double, 3> primary = xyz(primaries[std::size_t(column)]);
        for (int row = 0; row < 3; ++row) m[row][column] = primary[std::size_t(row)];
    }
    const Matrix inverse = Inverse(m);
    const std::array<double, 3> white = xyz(primaries[3]);
    for (int column = 0; column < 3; ++column) {
        double share = 0;
        for (int k = 0; k < 3; ++k) share += inverse[column][k] * white[std::size_t(k)];
        for (int row = 0; row < 3; ++row) m[row][column] *= share;
    }
    return m;
}

}  // namespace

std::optional<HdrTransfer> HdrTransferOf(int transfer) {
    switch (static_cast<AVColorTransferCharacteristic>(transfer)) {
        case AVCOL_TRC_ARIB_STD_B67: return HdrTransfer::Hlg;
        case AVCOL_TRC_SMPTE2084: return HdrTransfer::Pq;
        default: return std::nullopt;
    }
}

HdrToSdr::HdrToSdr(const HdrSource& source) : transfer_(source.transfer) {
    // Luma spans 219 steps of 8 bits and the differences 224; full range spans every code of the samples'
    // own bits, which come shifted to the top of 16.
    constexpr double kShift = 256;
    if (source.full_range) {
        const double top = double((1 << source.bits) - 1) * double(1 << (16 - source.bits));
        luma_scale_ = float(1 / top);
        difference_scale_ = float(1 / top);
        difference_offset_ = float(-32768 / top);
    } else {
        luma_scale_ = float(1 / (kShift * 219));
        luma_offset_ = float(-16.0 / 219);
        difference_scale_ = float(1 / (kShift * 224));
        difference_offset_ = float(-128.0 / 224);
    }
    // Pictures of high dynamic range that name no matrix have BT.2020's.
    const LumaWeights weights = source.space == AVCOL_SPC_UNSPECIFIED
                                    ? LumaWeights{0.2627, 0.0593}
                                    : WeightsOtherThan601(source.space).value_or(LumaWeights{});
    const double green = 1 - weights.red - weights.blue;
    red_of_cr_ = float(2 * (1 - weights.red));
    blue_of_cb_ = float(2 * (1 - weights.blue));
    green_of_cb_ = float(2 * weights.blue * (1 - weights.blue) / green);
    green_of_cr_ = float(2 * weights.red * (1 - weights.red) / green);

    const Matrix from = ToXyz(ChromaticitiesOf(source.primaries));
    const Matrix to_709 = Product(Inverse(ToXyz(kBt709)), from);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            to_709_[std::size_t(row)][std::size_t(column)] = float(to_709[row][column]);
    }
    const bool stated = source.transfer == HdrTransfer::Hlg || source.peak > 0;
    const double peak = source.transfer == HdrTransfer::Hlg ? kHlgDisplayPeak
                        : stated                            ? source.peak
                                                            : kPqUsualPeak;
    roll_off_ =
        RollOff(std::clamp(peak, kStandardWhite, kPqTop) / kStandardWhite, stated ? 0 : kUnstatedPeakRoom);
}

HdrToSdr::RollOff::RollOff(double brightest, double room) {
    const double below = 1 - room;
    if (brightest <= below) return;
    knee = float(kKnee);
    peak = float(brightest);
    // knee + (below - knee) × ln(1 + a × (light - knee)) / ln(1 + a × (peak - knee)) reaches `below` at the
    // peak; `a` is found for a slope of 1 at the knee, so that no step shows where the roll-off begins. The
    // slope grows with `a`, from (below - knee) / (peak - knee) < 1 without bound.
    const auto slope = [&](double a) { return (below - kKnee) * a / std::log1p(a * (brightest - kKnee)); };
    double low = 1e-9, high = 1e9;
    for (int step = 0; step < 100; ++step) {
        const double middle = std::sqrt(low * high);
        (slope(middle) < 1 ? low : high) = middle;
    }
    rate = float(low);
    scale = float((below - kKnee) / std::log1p(low * (brightest - kKnee)));
    if (room > 0 && brightest < kPqTop / kStandardWhite)
        beyond_scale = float(room / std::log(kPqTop / kStandardWhite / brightest));
    top = float(below);
}

float HdrToSdr::RollOff::operator()(float light) const {
    if (light <= peak) return knee + scale * std::log1p(rate * (light - knee));
    return std::min(top + beyond_scale * std::log(light / peak), 1.0f);
}

void HdrToSdr::ConvertRow(const std::array<const std::uint16_t*, 3>& ycbcr,
                          const std::array<std::uint16_t*, 3>& gbr, int width) const {
    const float* const light = (transfer_ == HdrTransfer::Hlg ? HlgLight() : PqLight()).data();
    const std::uint16_t* const codes = StandardCodes().data();
    const std::array<std::array<float, 3>, 3> to_709 = to_709_;
    const RollOff roll_off = roll_off_;
    // A row goes in runs of pixels, each step over the whole run, so that the arithmetic between the
    // tables' lookups works on several pixels at once.
    constexpr int kRun = 256;
    std::array<std::array<int, kRun>, 3> levels;
    std::array<std::array<float, kRun>, 3> linear;
    for (int start = 0; start < width; start += kRun) {
        const int count = std::min(kRun, width - start);
        const std::uint16_t* const luma = ycbcr[0] + start;
        const std::uint16_t* const blue_difference = ycbcr[1] + start;
        const std::uint16_t* const red_difference = ycbcr[2] + start;
        for (int x = 0; x < count; ++x) {
            const float y = luma[x] * luma_scale_ + luma_offset_;
            const float cb = blue_difference[x] * difference_scale_ + difference_offset_;
            const float cr = red_difference[x] * difference_scale_ + difference_offset_;
            levels[0][x] = Level(y + red_of_cr_ * cr);
            levels[1][x] = Level(y - green_of_cb_ * cb - green_of_cr_ * cr);
            levels[2][x] = Level(y + blue_of_cb_ * cb);
        }
        for (std::size_t channel = 0; channel < 3; ++channel) {
            for (int x = 0; x < count; ++x) linear[channel][x] = light[levels[channel][x]];
        }
        for (int x = 0; x < count; ++x) {
            const float red = linear[0][x], green = linear[1][x], blue = linear[2][x];
            std::array<float, 3> out{};
            for (std::size_t row = 0; row < 3; ++row) {
                // A colour beyond BT.709's gamut is clipped to it.
                out[row] =
                    std::max(0.0f, to_709[row][0] * red + to_709[row][1] * green + to_709[row][2] * blue);
            }
            for (std::size_t row = 0; row < 3; ++row) linear[row][x] = out[row];
        }
        // The brightest channel is tone-mapped and the others with it, so that hue and saturation stay.
        for (int x = 0; x < count; ++x) {
            const float brightest = std::max({linear[0][x], linear[1][x], linear[2][x]});
            if (brightest > roll_off.knee) {
                const float scale = roll_off(brightest) / brightest;
                for (std::size_t channel = 0; channel < 3; ++channel) linear[channel][x] *= scale;
            }
        }
        // Each channel as the code of its square root; green, blue and red are the planes' order.
        constexpr std::array<std::size_t, 3> kPlaneOf{2, 0, 1};
        for (std::size_t channel = 0; channel < 3; ++channel) {
            for (int x = 0; x < count; ++x) levels[channel][x] = Level(std::sqrt(linear[channel][x]));
            std::uint16_t* const out = gbr[kPlaneOf[channel]] + start;
            for (int x = 0; x < count; ++x) out[x] = codes[levels[channel][x]];
        }
    }
}

}  // namespace platform::media
