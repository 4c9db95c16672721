#include "codecs/layer2/bit_allocation.h"

#include <algorithm>

namespace layer2 {
namespace {

/// Table C.5: the signal-to-noise ratio of each quantisation class, in dB.
constexpr double kClassSNR[kQuantisationClasses] = {7.00,  11.00, 16.00, 20.84, 25.28, 31.59,
                                                    37.75, 43.84, 49.89, 55.93, 61.96, 67.98,
                                                    74.01, 80.03, 86.05, 92.01, 98.01};

/// A band that may still get more bits.
struct Candidate {
    Band* band;
    double mask_to_noise;  ///< In dB; the noise is heard below 0.
};

Candidate Assess(Band& band) {
    const double snr = band.IsSent() ? kClassSNR[band.Quantiser().quant] : 0;
    return {&band, snr - band.smr};
}

/// What the band's scale factors and samples take under an allocation code.
int BitsWith(const Band& band, int allocation) {
    if (allocation == 0) return 0;
    const AllocEntry& quantiser = band.row->entries[allocation];
    int bits = kScfsiBits + kSamplesPerSubband / kSamplesPerGroup * quantiser.group * quantiser.bits;
    for (int part = 0; part < kParts; ++part) {
        if (SendsScaleFactor(band.scfsi, part)) bits += kScaleFactorBits;
    }
    return bits;
}

}  // namespace

int FixedBits(std::span<const Band> bands) {
    int bits = kHeaderBits + kCRCBits;
    for (const Band& band : bands) bits += band.row->field_bits;
    return bits;
}

void AllocateBits(std::span<Band> bands, int available_bits) {
    std::vector<Candidate> candidates;
    candidates.reserve(bands.size());
    for (Band& band : bands) {
        band.allocation = 0;
        candidates.push_back(Assess(band));
    }

    int left = available_bits - FixedBits(bands);
    while (!candidates.empty()) {
        const auto noisiest = std::ranges::min_element(candidates, {}, &Candidate::mask_to_noise);
        Band& band = *noisiest->band;
        const int cost = BitsWith(band, band.allocation + 1) - BitsWith(band, band.allocation);
        const bool fits = cost <= left;
        if (fits) {
            left -= cost;
            ++band.allocation;
            *noisiest = Assess(band);
        }
        if (!fits || band.allocation == band.row->LargestCode()) candidates.erase(noisiest);
    }
}

}  // namespace layer2
