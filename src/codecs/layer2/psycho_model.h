#pragma once

#include "codecs/layer2/fft.h"
#include "codecs/layer2/table_files.h"

namespace layer2 {

/// Psychoacoustic model 2 of ISO/IEC 11172-3: tells how far the sound in each subband stands above the noise
/// that it would mask. A tone, whose spectrum can be predicted from the two before, masks less than noise
/// does.
class MPAPsychoModel2 {
public:
    /// In dB, by subband.
    using Ratios = std::array<double, kSubbands>;

    /// Reads the threshold of hearing for `sample_rate`, which is in Hz.
    explicit MPAPsychoModel2(std::int32_t sample_rate);

    /// The signal-to-mask ratios of a channel's next frame.
    Ratios Analyse(std::span<const std::int16_t, kSamplesPerFrame> samples, int channel);

private:
    static constexpr int kBlockSize = 1024;
    static constexpr int kSamplesPerPass = kSamplesPerFrame / 2;
    static constexpr int kHistorySize = 1056;
    static constexpr int kPartitions = 63;

    using Spectrum = std::array<SpectralLine, kSpectralLines>;
    using PerPartition = std::array<double, kPartitions>;

    /// Neighbouring lines that span about a third of a Bark. At 32 kHz the last four have no lines.
    struct Partition {
        int lines = 0;
        double bark = 0;  ///< The mean of its lines.
        /// How much of each partition's energy masks in this one, and the sum of those shares.
        PerPartition spreading{};
        double total_spreading = 0;
    };

    struct Channel {
        std::array<std::int16_t, kHistorySize> history{};
        Spectrum last{};
        Spectrum before_last{};
    };

    void FormPartitions(std::int32_t sample_rate);
    void ComputeSpreading();

    Ratios AnalysePass(std::span<const std::int16_t, kSamplesPerPass> samples, Channel& channel) const;
    Spectrum SpectrumOf(const Channel& channel) const;
    /// For each partition, the energy of noise on one of its lines that is just masked.
    PerPartition MaskedNoise(const Spectrum& spectrum, const Channel& channel) const;
    double SignalToMask(int subband, const Spectrum& spectrum, const PerPartition& masked_noise) const;

    AbsThrTable absthr_;
    std::array<double, kBlockSize> window_{};
    std::array<int, kSpectralLines> partition_of_line_{};
    std::array<Partition, kPartitions> partitions_{};
    std::array<Channel, kChannels> channels_{};
};

}  // namespace layer2
