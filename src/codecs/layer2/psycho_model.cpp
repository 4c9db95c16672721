/*
 * Works out, for one channel at a time, how many decibels each subband's energy stands above the
 * noise it can hide. The constructor loads the hearing thresholds and builds the window, the
 * partitions and their spreading weights, which stay fixed afterwards. Analyse then runs two
 * passes over a frame. Each pass slides new samples into the channel's history, transforms it,
 * compares the spectrum with the two before it, and turns the result first into masked noise by
 * partition and then into ratios by subband. Since the history and the old spectra live in the
 * channel, its frames must arrive in order.
 */
#include "codecs/layer2/psycho_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "core/errors/encoder_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"

namespace layer2 {
namespace {

/// In Hz, by the number of their threshold file.
constexpr std::array kThresholdRates = {32000, 44100, 48000};

/// The frequency of each whole Bark, in Hz.
constexpr std::array<double, 27> kBandEdges = {0,    100,  200,  300,  400,  510,   630,   770,   920,
                                               1080, 1270, 1480, 1720, 2000, 2320,  2700,  3150,  3700,
                                               4400, 5300, 6400, 7700, 9500, 12000, 15500, 25000, 30000};

/// The least signal-to-noise ratio at each whole Bark, in dB.
constexpr std::array<double, 27> kMinSNR = {20,  20,  20,  20,  20,  17,  15,  10,  7,
                                            4.4, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 4.5,
                                            4.5, 4.5, 4.5, 4.5, 4.5, 4.5, 3.5, 3.5, 3.5};

// A new partition starts once a line lies more than this above the first line of the current one.
// The number of partitions that results must stay within kPartitions, the size of partitions_.
constexpr double kPartitionBarks = 0.33;
constexpr double kNoiseMaskingToneDB = 5.5;
// Only the starting value for the minimum in SignalToMask; a threshold above it would not be
// picked up there.
constexpr double kHighestThreshold = 60802371420160.0;

/// A subband also takes in the first line of the next.
constexpr int kLinesPerSubband = (kSpectralLines - 1) / kSubbands;

/// Below this subband a critical band is narrower than a subband, and the line that masks least decides.
constexpr int kFirstNarrowSubband = 13;

// These convert ratios of energy, not of amplitude: 20 dB is a factor of 100.
double FromDecibels(double decibels) { return std::pow(10, decibels / 10); }
double ToDecibels(double ratio) { return 10 * std::log10(ratio); }

// The position of the rate in kThresholdRates is also the number of the file, so the order of that
// array must match the files: 44100 gives 1 and reads absthr_1. Any other rate is reported and
// raised as an error.
AbsThrTable ReadThresholds(std::int32_t sample_rate) {
    const auto found = std::ranges::find(kThresholdRates, sample_rate);
    if (found == kThresholdRates.end()) {
        DebugPrintf("error, invalid sampling frequency: %d Hz\n", sample_rate);
        QK_X::ThrowDVDErr(msg::kBadSampleRateCode);
    }
    const int number = found - kThresholdRates.begin();
    DebugPrintf("absthr[][] sampling frequency index: %d\n", number);
    return ReadAbsThrTable(number);
}

// Interpolates between the whole Barks on either side. The search starts at the second edge so
// that `below` exists even for 0 Hz. For example, 250 Hz lies between 200 and 300 and gives 2.5.
// The input must not exceed the last edge; half of 48000 Hz, the highest used here, is well
// inside.
double ToBark(double hertz) {
    const auto above = std::lower_bound(kBandEdges.begin() + 1, kBandEdges.end(), hertz);
    const auto below = above - 1;
    return (below - kBandEdges.begin()) + (hertz - *below) / (*above - *below);
}

/// The share of a sound's energy that masks `barks` above it, by the standard's spreading function.
double Spreading(double barks) {
    constexpr double kNegligibleDB = -100;
    const double x = barks * 1.05;
    // Deepens the curve between x = 0.5 and 2.5, by at most 8 dB at x = 1.5, and is zero at both
    // ends, so the curve has no jump.
    const double dip = x >= 0.5 && x <= 2.5 ? 8 * ((x - 0.5) * (x - 0.5) - 2 * (x - 0.5)) : 0;
    const double y = x + 0.474;
    // Close to 0 dB at x = 0, so a sound masks at its own pitch with a share of about 1. Far from
    // it the curve falls by 10 dB per unit upward but 25 dB per unit downward.
    const double slope = 15.811389 + 7.5 * y - 17.5 * std::sqrt(1 + y * y);
    return slope <= kNegligibleDB ? 0 : FromDecibels(dip + slope);
}

/// From 0, when magnitude and phase go on changing as they did, to 1.
double Unpredictability(const SpectralLine& line, const SpectralLine& last, const SpectralLine& before_last) {
    const double magnitude = std::sqrt(line.energy);
    // Continues the last change in a straight line, so magnitudes 2 and then 3 predict 4. A steep
    // fall can make this negative, 3 and then 1 giving -1, which is why `worst` takes the absolute
    // value.
    const double predicted = 2 * std::sqrt(last.energy) - std::sqrt(before_last.energy);
    // Multiplying unit phases adds their angles, so this is twice the last angle less the one
    // before: 30 and then 50 degrees predict 70.
    const Complex predicted_phase = last.phase * last.phase * std::conj(before_last.phase);
    const Complex error = magnitude * line.phase - predicted * predicted_phase;

    const double worst = magnitude + std::abs(predicted);
    // A line that is silent and was predicted silent would divide zero by zero; it counts as fully
    // predictable.
    return worst == 0 ? 0 : std::sqrt(std::norm(error)) / worst;
}

/// How far noise has to stay below a sound at `bark` in order to be masked, in dB.
double RequiredSNR(double bark, double unpredictability) {
    constexpr double kPureTone = 0.05;
    constexpr double kPureNoise = 0.5;
    // Runs from 1 at an unpredictability of 0.05 or less to 0 at 0.5 or more. At 10 Bark a pure
    // tone thus needs 25.5 dB and pure noise 5.5 dB, while at 2 Bark the floor in kMinSNR raises
    // noise to 20 dB.
    const double tonality = std::log10(kPureNoise / std::clamp(unpredictability, kPureTone, kPureNoise));
    const double tone_masking_noise = std::max(15.5 + bark, 24.5);
    return std::max(std::lerp(kNoiseMaskingToneDB, tone_masking_noise, tonality), kMinSNR[std::lround(bark)]);
}

}  // namespace

MPAPsychoModel2::MPAPsychoModel2(std::int32_t sample_rate) : absthr_(ReadThresholds(sample_rate)) {
    for (int i = 0; i < kBlockSize; ++i)
        window_[i] = 0.5 * (1 - std::cos((i - 0.5) * 2 * std::numbers::pi / kBlockSize));
    // The partitions must come first, because ComputeSpreading works from their finished mean
    // Barks.
    FormPartitions(sample_rate);
    ComputeSpreading();
}

void MPAPsychoModel2::FormPartitions(std::int32_t sample_rate) {
    int current = 0;
    double lowest_bark = 0;
    for (int line = 0; line < kSpectralLines; ++line) {
        const double bark = ToBark(static_cast<double>(line) * sample_rate / kBlockSize);
        if (bark - lowest_bark > kPartitionBarks) {
            ++current;
            lowest_bark = bark;
        }
        partition_of_line_[line] = current;
        ++partitions_[current].lines;
        partitions_[current].bark += bark;
    }
    // Turns the sums into means. Only partitions up to `current` are certain to have a line, so
    // the rest are left out to avoid dividing by zero.
    for (Partition& partition : std::span(partitions_).first(current + 1)) partition.bark /= partition.lines;
}

void MPAPsychoModel2::ComputeSpreading() {
    for (Partition& masked : partitions_) {
        std::ranges::transform(partitions_, masked.spreading.begin(),
                               [&](const Partition& masker) { return Spreading(masked.bark - masker.bark); });
        // Kept so that MaskedNoise can divide by it, which stops the overlap of the weights from
        // raising the level.
        masked.total_spreading = std::accumulate(masked.spreading.begin(), masked.spreading.end(), 0.0);
    }
}

// The larger ratio of the two passes wins, as it is the more demanding: 12 dB and 18 dB give 18
// dB. The first half has to be analysed first, since each pass changes the channel's state.
MPAPsychoModel2::Ratios MPAPsychoModel2::Analyse(std::span<const std::int16_t, kSamplesPerFrame> samples,
                                                 int channel) {
    Ratios ratios = AnalysePass(samples.first<kSamplesPerPass>(), channels_[channel]);
    const Ratios second = AnalysePass(samples.last<kSamplesPerPass>(), channels_[channel]);
    std::ranges::transform(ratios, second, ratios.begin(), std::ranges::max);
    return ratios;
}

MPAPsychoModel2::Ratios MPAPsychoModel2::AnalysePass(std::span<const std::int16_t, kSamplesPerPass> samples,
                                                     Channel& channel) const {
    // shift_left returns the end of the samples it kept, which is where the new ones belong.
    std::ranges::copy(samples,
                      std::shift_left(channel.history.begin(), channel.history.end(), kSamplesPerPass));
    const Spectrum spectrum = SpectrumOf(channel);
    // Has to run before the two spectra below are replaced, because it measures the new spectrum
    // against them. Then `before_last` must be taken from `last` before that is overwritten.
    const PerPartition masked_noise = MaskedNoise(spectrum, channel);
    channel.before_last = channel.last;
    channel.last = spectrum;

    Ratios ratios;
    for (int subband = 0; subband < kSubbands; ++subband)
        ratios[subband] = SignalToMask(subband, spectrum, masked_noise);
    return ratios;
}

MPAPsychoModel2::Spectrum MPAPsychoModel2::SpectrumOf(const Channel& channel) const {
    std::array<Complex, kBlockSize> block;
    // Uses only the first 1024 of the 1056 samples held, so the newest 32 enter a transform in the
    // next pass.
    for (int i = 0; i < kBlockSize; ++i) block[i] = window_[i] * channel.history[i];
    Spectrum spectrum;
    MPAFFT(block, spectrum);
    return spectrum;
}

MPAPsychoModel2::PerPartition MPAPsychoModel2::MaskedNoise(const Spectrum& spectrum,
                                                           const Channel& channel) const {
    PerPartition energy{};
    PerPartition unpredictable_energy{};
    for (int line = 0; line < kSpectralLines; ++line) {
        const double share = Unpredictability(spectrum[line], channel.last[line], channel.before_last[line]);
        energy[partition_of_line_[line]] += spectrum[line].energy;
        unpredictable_energy[partition_of_line_[line]] += spectrum[line].energy * share;
    }

    PerPartition noise{};
    std::ranges::transform(partitions_, noise.begin(), [&](const Partition& partition) {
        const auto spread = [&](const PerPartition& values) {
            return std::inner_product(values.begin(), values.end(), partition.spreading.begin(), 0.0);
        };
        const double masking = spread(energy);
        if (partition.lines == 0 || masking == 0) return 0.0;
        // The quotient is the mean unpredictability of the sound that reaches this partition,
        // weighted by energy. The check above keeps the divisor from being zero.
        const double snr = RequiredSNR(partition.bark, spread(unpredictable_energy) / masking);
        // With a masking energy of 1000, 20 dB required, a total spreading of 2 and 5 lines, each
        // line may carry 1000 * 0.01 / 10 = 1.
        return masking * FromDecibels(-snr) / (partition.total_spreading * partition.lines);
    });
    return noise;
}

double MPAPsychoModel2::SignalToMask(int subband, const Spectrum& spectrum,
                                     const PerPartition& masked_noise) const {
    double energy = 0;
    double total_threshold = 0;
    double lowest_threshold = kHighestThreshold;
    for (int line = subband * kLinesPerSubband; line <= (subband + 1) * kLinesPerSubband; ++line) {
        // Noise goes unheard if it is either masked or below the threshold of hearing, so the
        // higher limit counts.
        const double threshold = std::max(masked_noise[partition_of_line_[line]], absthr_[line]);
        energy += spectrum[line].energy;
        total_threshold += threshold;
        lowest_threshold = std::min(lowest_threshold, threshold);
    }
    // Both forms cover all the lines summed above. The first treats each line as if it had the
    // lowest threshold, which gives a smaller mask and a higher ratio.
    const double mask =
        subband < kFirstNarrowSubband ? (kLinesPerSubband + 1) * lowest_threshold : total_threshold;
    return ToDecibels(energy / mask);
}

}  // namespace layer2
