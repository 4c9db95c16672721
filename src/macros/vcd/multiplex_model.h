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
};

/// A pack a sector, at the 75 sectors a second of a CD.
inline constexpr MultiplexModel kVideoCDMultiplex = {
    kTicksPerSecond / cd::kSectorsPerSecond, 46 * 1024, 4 * 1024, {2279, 2279, 2294, 2296, 2304}};
/// Packs at twice a CD's speed.
inline constexpr MultiplexModel kSuperVideoCDMultiplex = {
    kTicksPerSecond / (2 * cd::kSectorsPerSecond), 230 * 1024, 4 * 1024, {2293, 2296, 2288, 2291, 2301}};

constexpr const MultiplexModel& MultiplexModelOf(bool super_video_cd) {
    return super_video_cd ? kSuperVideoCDMultiplex : kVideoCDMultiplex;
}
