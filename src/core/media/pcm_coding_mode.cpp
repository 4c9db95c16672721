/*
 * Holds the rules for linear PCM and MLP streams on DVD-Video and DVD-Audio, and computes their
 * bit rate and access units. The track type selects the rule set: `PCM` follows the video zone,
 * the `A_PCM` and `MLP` types the audio zone with a base rate of 48 or 44.1 kHz. `Check` tests the
 * first group, then hands over to the zone's own checks, which stop at the first broken rule;
 * `Validate` turns that result into an exception. Setters accept modes that are not legal, so a
 * mode needs checking once it is complete.
 */
#include "core/media/pcm_coding_mode.h"

#include <iterator>
#include <stdexcept>

#include "core/media/audio_clock.h"
#include "platform/media/audio_formats.h"

namespace {

constexpr std::uint64_t kMaxAudioZoneBitRate = 9'600'000;
constexpr std::uint32_t kMaxAudioZoneChannels = 6;
constexpr std::uint32_t kMaxQuadrupleRateChannels = 2;

/// The channels of the two groups for each DVD-Audio channel assignment.
constexpr std::array<std::uint16_t, 2> kAudioZoneAssignments[] = {
    {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 1}, {2, 2}, {2, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 2},
    {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 1}, {3, 2}, {3, 3}, {4, 1}, {4, 1}, {4, 2}, {0, 0},
};

/// The channels for each DVD-Video channel assignment.
constexpr std::uint16_t kVideoZoneAssignments[] = {1, 2, 3, 4, 3, 4, 5, 3, 4, 5, 4, 5,
                                                   6, 5, 6, 5, 6, 7, 5, 6, 7, 6, 7, 8};

/// 1, 2 or 4 for a rate of the family of `base_rate`, else 0.
std::uint32_t MultipleOf(std::uint32_t base_rate, std::uint32_t rate) {
    return rate == base_rate || rate == 2 * base_rate || rate == 4 * base_rate ? rate / base_rate : 0;
}

}  // namespace

std::size_t PCMCodingMode::IndexOf(int group) {
    if (group != 1 && group != 2) throw std::runtime_error("PCMCodingMode : illegal group number.");
    return group - 1;
}

// The loop runs to the end, so the last matching assignment wins: 3 channels give 7, not 2. A
// count that is not in the table leaves 0. Bits and rates stay as they were.
void PCMCodingMode::InitFromChannels(std::uint16_t channels) {
    type_ = TrackType::PCM;
    groups_[0].channels = channels;
    groups_[1].channels = 0;
    channel_assignment_ = 0;
    for (std::uint32_t i = 0; i < std::size(kVideoZoneAssignments); ++i) {
        if (kVideoZoneAssignments[i] == channels) channel_assignment_ = i;
    }
}

// Both tests that can throw come before the first change, so a failed call leaves the mode
// untouched. The type follows the latest call for either group; plain `PCM` keeps its type even at
// 44.1 kHz.
void PCMCodingMode::SetRate(std::uint32_t rate, int group) {
    const bool is_44 = MultipleOf(kCDSamplingRate, rate) != 0;
    if (!is_44 && MultipleOf(kDVDSamplingRate, rate) == 0)
        throw std::runtime_error("PCMCodingMode : illegal sampling rate.");
    groups_[IndexOf(group)].rate = rate;

    using enum TrackType;
    if (IsAudioZonePCM()) type_ = is_44 ? A_PCM441 : A_PCM48;
    if (type_ == MLP48 || type_ == MLP441) type_ = is_44 ? MLP441 : MLP48;
}

std::uint64_t PCMCodingMode::GetBitRate() const {
    std::uint64_t total = 0;
    // Widened before multiplying, so the product is formed in 64 bits. A group without channels
    // adds nothing.
    for (const Group& group : groups_) total += std::uint64_t{group.rate} * group.channels * group.bits;
    return total;
}

std::uint32_t PCMCodingMode::GetAUBytes() const {
    std::uint32_t total = 0;
    for (const Group& group : groups_) {
        // No rate belongs to both families, so at most one term is nonzero: 96 kHz gives 2 + 0,
        // 88.2 kHz 0 + 2.
        const std::uint32_t multiple =
            MultipleOf(kDVDSamplingRate, group.rate) + MultipleOf(kCDSamplingRate, group.rate);
        total += multiple * lpcm::kSamplesPerFrame / 8 * group.channels * group.bits;
    }
    // Also reached when neither group has channels, or those that do have 0 bits.
    if (total == 0) throw std::runtime_error("Unknown audio sampling rate.");
    return IsAudioZonePCM() ? total / 2 : total;
}

// Depends on the type's base rate alone: a unit at 96 kHz has twice the samples of one at 48 kHz
// and lasts as long. Multiplying by the samples before dividing matters, since one 48 kHz sample
// is 27,562.5 of these units.
std::uint64_t PCMCodingMode::GetAUDuration() const {
    constexpr std::uint64_t kVideoZoneUnit = kAudioTicksPerSecond * lpcm::kSamplesPerFrame;
    switch (type_) {
        case TrackType::PCM: return kVideoZoneUnit / kDVDSamplingRate;
        case TrackType::A_PCM48:
        case TrackType::MLP48: return kVideoZoneUnit / 2 / kDVDSamplingRate;
        case TrackType::A_PCM441:
        case TrackType::MLP441: return kVideoZoneUnit / 2 / kCDSamplingRate;
        default: return 0;
    }
}

PCMCodingMode::Legality PCMCodingMode::Check() const {
    if (!lpcm::IsSampleSize(groups_[0].bits)) return Legality::BitResolution;
    if (groups_[0].channels == 0) return Legality::Channels;
    switch (type_) {
        case TrackType::PCM: return CheckVideoZone();
        case TrackType::A_PCM48:
        case TrackType::MLP48: return CheckAudioZone(kDVDSamplingRate);
        case TrackType::A_PCM441:
        case TrackType::MLP441: return CheckAudioZone(kCDSamplingRate);
        default: return Legality::AudioType;
    }
}

PCMCodingMode::Legality PCMCodingMode::CheckVideoZone() const {
    const auto& [front, rest] = groups_;
    if (rest.channels != 0) return Legality::Channels;
    if (front.rate != kDVDSamplingRate && front.rate != lpcm::kDoubleSamplingRate)
        return Legality::SamplingRate;
    if (front.channels > lpcm::kMostChannels) return Legality::Channels;
    return GetBitRate() > lpcm::kHighestBitRate ? Legality::BitRate : Legality::Legal;
}

PCMCodingMode::Legality PCMCodingMode::CheckAudioZoneRates(std::uint32_t base_rate) const {
    const auto& [front, rest] = groups_;
    if (MultipleOf(base_rate, front.rate) == 0) return Legality::SamplingRate;
    // At four times the base rate there is room for one or two channels, all in the first group.
    if (front.rate == 4 * base_rate) {
        return rest.channels != 0 || front.channels > kMaxQuadrupleRateChannels ? Legality::Channels
                                                                                : Legality::Legal;
    }
    // The second group may run at the base rate or match the first: 96 kHz with 48 kHz passes, 48
    // kHz with 96 kHz does not. Without channels its rate is ignored, as it may still be the
    // default.
    const bool rest_fits = rest.channels == 0 || rest.rate == base_rate || rest.rate == front.rate;
    return rest_fits ? Legality::Legal : Legality::SamplingRate;
}

PCMCodingMode::Legality PCMCodingMode::CheckAudioZone(std::uint32_t base_rate) const {
    if (const Legality rates = CheckAudioZoneRates(base_rate); rates != Legality::Legal) return rates;

    const auto& [front, rest] = groups_;
    // The bounds test must come first, as the constructor takes any assignment. Both group sizes
    // have to match the entry: assignment 20 needs 4 and 2 channels.
    if (channel_assignment_ >= std::size(kAudioZoneAssignments) ||
        kAudioZoneAssignments[channel_assignment_] != std::array{front.channels, rest.channels}) {
        return Legality::CodingMode;
    }
    if (rest.channels != 0 && !lpcm::IsSampleSize(rest.bits)) return Legality::BitResolution;
    if (GetTotalChannels() > kMaxAudioZoneChannels) return Legality::Channels;
    // Six channels of 16 bits at 96 kHz make 9,216,000 bit/s and pass; 24 bits make 13,824,000 and
    // fail. The limit is not applied to MLP.
    return IsAudioZonePCM() && GetBitRate() > kMaxAudioZoneBitRate ? Legality::BitRate : Legality::Legal;
}

void PCMCodingMode::Validate() const {
    switch (Check()) {
        case Legality::Legal: return;
        case Legality::BitRate: throw std::runtime_error("PCM Coding mode exceeds legal bit rate.");
        case Legality::Channels: throw std::runtime_error("Illegal number of PCM channels.");
        case Legality::SamplingRate: throw std::runtime_error("Illegal PCM sampling rate.");
        case Legality::BitResolution: throw std::runtime_error("Illegal PCM bit resolution.");
        case Legality::CodingMode: throw std::runtime_error("Illegal PCM coding mode.");
        case Legality::AudioType: throw std::runtime_error("Illegal audio type.");
    }
}
