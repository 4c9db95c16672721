#include "codecs/layer2/filter_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "codecs/layer2/prototype_filter.h"

namespace layer2 {
namespace {

constexpr double kFullScale = 32768;

/// The cosines that move the prototype filter to each subband repeat after this many taps, with the other
/// sign.
constexpr int kPhases = 2 * kSubbands;

/// The prototype with those changes of sign built in.
constexpr FilterBank::Windowed kAnalysisWindow = [] {
    FilterBank::Windowed window{};
    for (int n = 0; n < FilterBank::kTaps; ++n) {
        const double tap = kPrototypeFilter[std::min(n, FilterBank::kTaps - n)] * kPrototypeUnit;
        window[n] = n / kPhases % 2 == 0 ? tap : -tap;
    }
    return window;
}();

using Matrix = std::array<FilterBank::SubbandSamples, kPhases>;

/// To nine decimals. Indexed by phase first, so that all subbands can be summed side by side.
Matrix MakeAnalysisMatrix() {
    Matrix matrix{};
    for (int phase = 0; phase < kPhases; ++phase) {
        for (int subband = 0; subband < kSubbands; ++subband) {
            const double angle = (2 * subband + 1) * (kSubbands / 2 - phase) * std::numbers::pi / kPhases;
            matrix[phase][subband] = std::round(std::cos(angle) * 1e9) * 1e-9;
        }
    }
    return matrix;
}

}  // namespace

FilterBank::Windowed FilterBank::WindowSubband(std::span<const std::int16_t, kSubbands> pcm) {
    std::shift_right(recent_.begin(), recent_.end(), kSubbands);
    std::transform(pcm.rbegin(), pcm.rend(), recent_.begin(),
                   [](std::int16_t sample) { return sample / kFullScale; });

    Windowed windowed;
    for (int n = 0; n < kTaps; ++n) windowed[n] = recent_[n] * kAnalysisWindow[n];
    return windowed;
}

FilterBank::SubbandSamples FilterBank::FilterSubband(const Windowed& windowed) {
    static const Matrix matrix = MakeAnalysisMatrix();

    SubbandSamples samples{};
    for (int phase = 0; phase < kPhases; ++phase) {
        double sum = 0;
        for (int n = phase; n < kTaps; n += kPhases) sum += windowed[n];
        for (int subband = 0; subband < kSubbands; ++subband)
            samples[subband] += matrix[phase][subband] * sum;
    }
    return samples;
}

}  // namespace layer2
