#include "codecs/layer2/quantiser.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/errors/trace.h"

namespace layer2 {
namespace {

using ScaleValues = std::array<double, 63>;

/// Table B.1: from 2 downward, in steps of 2 dB.
const ScaleValues& GetScaleValues() {
    static const ScaleValues scale_values = [] {
        ScaleValues values{};
        for (int index = 0; index < std::ssize(values); ++index) values[index] = std::exp2(1 - index / 3.0);
        return values;
    }();
    return scale_values;
}

int ScaleIndexFor(std::span<const double> samples) {
    double peak = 0;
    for (const double sample : samples) peak = std::max(peak, std::abs(sample));

    const ScaleValues& values = GetScaleValues();
    const auto too_small =
        std::ranges::partition_point(values, [peak](double value) { return peak <= value; });
    return std::max<int>(too_small - values.begin() - 1, 0);
}

/// How a scale index compares with the next: far below, below, equal, above or far above.
int DifferenceClass(int difference) {
    constexpr int kFar = 3;
    if (difference == 0) return 2;
    if (difference < 0) return difference <= -kFar ? 0 : 1;
    return difference < kFar ? 3 : 4;
}

/// Table C.4, by the classes of the first and the second difference. Each of its patterns gives the parts
/// that share a scale factor the largest of theirs.
Scfsi TransmissionPattern(const std::array<int, kParts>& indices) {
    using enum Scfsi;
    static constexpr Scfsi kPatterns[5][5] = {
        {NoneShared, LastTwoShared, LastTwoShared, LastTwoShared, NoneShared},
        {FirstTwoShared, AllShared, AllShared, AllShared, FirstTwoShared},
        {AllShared, AllShared, AllShared, AllShared, FirstTwoShared},
        {AllShared, AllShared, AllShared, AllShared, NoneShared},
        {NoneShared, LastTwoShared, LastTwoShared, LastTwoShared, NoneShared},
    };
    return kPatterns[DifferenceClass(indices[0] - indices[1])][DifferenceClass(indices[1] - indices[2])];
}

/// The steps divide -1 to 1 evenly, and are numbered from the lowest. That is what the standard's A x + B,
/// cut to a code word with its first bit inverted, comes to.
std::uint32_t Quantise(double value, int steps) {
    return static_cast<std::uint32_t>(std::clamp((value + 1) * steps / 2, 0.0, steps - 1.0));
}

}  // namespace

void CalcScaleFactors(Band& band) {
    for (int part = 0; part < kParts; ++part)
        band.scale_indices[part] =
            ScaleIndexFor(std::span(band.samples).subspan(part * kSamplesPerPart, kSamplesPerPart));
}

void ChooseScfsi(Band& band) {
    band.scfsi = TransmissionPattern(band.scale_indices);
    auto& [first, second, third] = band.scale_indices;
    switch (band.scfsi) {
        case Scfsi::NoneShared: break;
        case Scfsi::FirstTwoShared: first = second = std::min(first, second); break;
        case Scfsi::LastTwoShared: second = third = std::min(second, third); break;
        case Scfsi::AllShared: first = second = third = std::min({first, second, third}); break;
    }
}

void QuantiseSamples(Band& band) {
    if (!band.IsSent()) return;
    const ScaleValues& scale_values = GetScaleValues();
    for (int i = 0; i < kSamplesPerSubband; ++i) {
        const int part = i / kSamplesPerPart;
        const double scaled = band.samples[i] / scale_values[band.scale_indices[part]];
        if (std::abs(scaled) > 1)
            DebugPrintf("Not scaled properly %d %d %d %d\n", band.channel, part, i % kSamplesPerPart,
                        band.subband);
        band.codes[i] = Quantise(scaled, band.Quantiser().steps);
    }
}

}  // namespace layer2
