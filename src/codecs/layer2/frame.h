#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// The insides of the MPEG-1 Layer II audio encoder (ISO/IEC 11172-3).
namespace layer2 {

inline constexpr int kChannels = 2;
inline constexpr int kSubbands = 32;
/// A frame has three parts, each with a scale factor of its own in every subband.
inline constexpr int kParts = 3;
inline constexpr int kSamplesPerPart = 12;
inline constexpr int kSamplesPerSubband = kParts * kSamplesPerPart;
inline constexpr int kSamplesPerFrame = kSubbands * kSamplesPerSubband;
/// The samples of a subband are sent in threes.
inline constexpr int kSamplesPerGroup = 3;

// Widths in bits.
inline constexpr int kHeaderBits = 32;
inline constexpr int kCRCBits = 16;
inline constexpr int kScfsiBits = 2;
inline constexpr int kScaleFactorBits = 6;
inline constexpr int kWidestAllocationField = 4;

inline constexpr int kFreeFormatIndex = 0;
inline constexpr int kQuantisationClasses = 17;

/// The header fields that are not the same in every stream of ours.
struct FrameHeader {
    int bit_rate_index = kFreeFormatIndex;
    int sampling_frequency_index = 0;
    bool padding = false;
};

/// The quantiser that an allocation code stands for.
struct AllocEntry {
    int steps = 0;
    int bits = 0;   ///< Of one code word.
    int group = 0;  ///< Code words for three samples: 3, or 1 when they share it.
    int quant = 0;  ///< The quantisation class, counted from that of 3 steps.
};

/// The quantisers on offer in one subband, coarsest first. Code 0 sends no samples, and its entry is all 0.
struct AllocRow {
    int field_bits = 0;
    std::array<AllocEntry, 1 << kWidestAllocationField> entries{};

    int LargestCode() const { return (1 << field_bits) - 1; }
};

/// A row for each subband that is coded, so its size is the subband limit.
using AllocTable = std::vector<AllocRow>;

/// Scale-factor selection information: which parts share a scale factor.
enum class Scfsi { NoneShared, FirstTwoShared, AllShared, LastTwoShared };

constexpr bool SendsScaleFactor(Scfsi scfsi, int part) {
    if (part == 0 || scfsi == Scfsi::NoneShared) return true;
    return part == kParts - 1 && scfsi != Scfsi::AllShared;
}

/// One subband of one channel in the frame being coded. The stages fill it in from top to bottom.
struct Band {
    int subband = 0;
    int channel = 0;
    const AllocRow* row = nullptr;

    std::array<double, kSamplesPerSubband> samples{};  ///< 1 is full scale.
    double smr = 0;                                    ///< The signal-to-mask ratio, in dB.
    std::array<int, kParts> scale_indices{};
    Scfsi scfsi = Scfsi::NoneShared;
    int allocation = 0;
    std::array<std::uint32_t, kSamplesPerSubband> codes{};

    bool IsSent() const { return allocation != 0; }
    const AllocEntry& Quantiser() const { return row->entries[allocation]; }
};

/// The bands of a frame in the order in which they are sent. They refer to `table`.
inline std::vector<Band> MakeBands(const AllocTable& table) {
    std::vector<Band> bands;
    for (int subband = 0; subband < std::ssize(table); ++subband) {
        for (int channel = 0; channel < kChannels; ++channel)
            bands.push_back({subband, channel, &table[subband]});
    }
    return bands;
}

}  // namespace layer2
