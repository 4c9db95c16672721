#pragma once

#include <array>
#include <cstdint>

#include "core/media/track_type.h"

/// Describes a linear PCM stream, sizes its access units and tells whether a disc may carry it.
///
/// The channels lie in up to two groups, numbered 1 (front) and 2 (the rest); DVD-Video uses only the first.
/// Every failure is a `std::runtime_error`.
class PCMCodingMode {
public:
    enum class Legality { Legal, BitRate, Channels, SamplingRate, BitResolution, CodingMode, AudioType };

    explicit PCMCodingMode(TrackType type = TrackType::PCM, std::uint32_t channel_assignment = 1)
        : channel_assignment_(channel_assignment), type_(type) {}

    /// Makes this DVD-Video LPCM with all `channels` in the first group.
    void InitFromChannels(std::uint16_t channels);

    std::uint16_t GetChannels(int group) const { return groups_[IndexOf(group)].channels; }
    std::uint16_t GetBits(int group) const { return groups_[IndexOf(group)].bits; }
    std::uint32_t GetRate(int group) const { return groups_[IndexOf(group)].rate; }
    void SetChannels(std::uint16_t channels, int group) { groups_[IndexOf(group)].channels = channels; }
    void SetBits(std::uint16_t bits, int group) { groups_[IndexOf(group)].bits = bits; }
    /// In Hz. Also moves a DVD-Audio type to the rate's family, 44.1 or 48 kHz.
    void SetRate(std::uint32_t rate, int group);

    std::uint32_t GetChannelAssignment() const { return channel_assignment_; }
    TrackType GetType() const { return type_; }
    std::uint32_t GetTotalChannels() const { return groups_[0].channels + groups_[1].channels; }
    /// In bits per second.
    std::uint64_t GetBitRate() const;
    std::uint32_t GetAUBytes() const;
    /// In units of 1/1,323,000,000 s, in which both 27 MHz ticks and 44.1 kHz samples are whole.
    std::uint64_t GetAUDuration() const;

    /// The first rule that the mode breaks.
    Legality Check() const;
    /// Throws unless the mode is legal.
    void Validate() const;

private:
    struct Group {
        std::uint16_t channels = 0;
        std::uint16_t bits = 16;
        std::uint32_t rate = 48000;
    };

    static std::size_t IndexOf(int group);
    bool IsAudioZonePCM() const { return type_ == TrackType::A_PCM48 || type_ == TrackType::A_PCM441; }
    Legality CheckVideoZone() const;
    Legality CheckAudioZoneRates(std::uint32_t base_rate) const;
    Legality CheckAudioZone(std::uint32_t base_rate) const;

    std::array<Group, 2> groups_;
    std::uint32_t channel_assignment_;
    TrackType type_;
};
