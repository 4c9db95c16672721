#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"
#include "core/util/sector.h"

/// How a Video CD or a Super Video CD multiplexes its streams: one pack a sector and a time, the decoders'
/// buffers, and the stream bytes that a packet carries by what its header holds. The planner of a track's
/// packs and the simulation that checks a stream before it is planned share it.
struct MultiplexModel {
    /// The stream bytes of a packet.
    struct Payloads {
        std::uint32_t audio_with_buffer_field;
        std::uint32_t audio;
        std::uint32_t video_with_buffer_field;
        std::uint32_t video_with_time_stamps;
        std::uint32_t video;
    };

    Ticks pack_time;
    std::uint32_t video_buffer;  ///< Bytes.
    std::uint32_t audio_buffer;  ///< Bytes.
    Payloads payloads;
    /// Whether a group of pictures may begin inside a video packet, as it does on a Video CD: padding
    /// each packet before a group would take more packs than a Video CD has for its full video rate.
    bool groups_share_packets;

    /// What a video packet's time stamps take of its payload.
    constexpr std::uint32_t TimeStampBytes() const {
        return payloads.video - payloads.video_with_time_stamps;
    }

    /// Whether a group whose first picture is the first to begin in a packet goes on in it, `room` bytes
    /// before the packet's end; the packet then takes that picture's time stamps. Otherwise the rest of the
    /// packet is padding, and the group begins the next one.
    constexpr bool GroupGoesOnInPacket(bool packet_has_time_stamps, std::uint32_t room) const {
        return groups_share_packets && !packet_has_time_stamps && room > TimeStampBytes();
    }

    /// How long the buffers take to fill at the video's bit rate and the audio's usual 224 kbit/s: the delay
    /// before a track's first picture leaves its buffer, as far as the look-ahead allows.
    constexpr Ticks TimeToFillBuffers(std::int64_t video_bit_rate) const {
        const std::int64_t bits = 8 * std::int64_t{video_buffer + audio_buffer};
        return bits * kTicksPerSecond / (video_bit_rate + kAudioBitRate);
    }

    /// The Layer II rate that a disc's sound usually has, and that the start-up delay counts on.
    static constexpr std::int64_t kAudioBitRate = 224'000;
};

/// No byte of motion video or sound enters its buffer longer than this before its decoding.
inline constexpr Ticks kMultiplexLookAhead = kTicksPerSecond;

/// A pack a sector, at the 75 sectors a second of a CD.
inline constexpr MultiplexModel kVideoCDMultiplex = {
    kTicksPerSecond / cd::kSectorsPerSecond, 46 * 1024, 4 * 1024, {2279, 2279, 2294, 2296, 2304}, true};
/// Packs at twice a CD's speed.
inline constexpr MultiplexModel kSuperVideoCDMultiplex = {kTicksPerSecond / (2 * cd::kSectorsPerSecond),
                                                          230 * 1024,
                                                          4 * 1024,
                                                          {2293, 2296, 2288, 2291, 2301},
                                                          false};

constexpr const MultiplexModel& MultiplexModelOf(bool super_video_cd) {
    return super_video_cd ? kSuperVideoCDMultiplex : kVideoCDMultiplex;
}
