#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/util/clock_ticks.h"
#include "core/util/tickler.h"
#include "macros/vcd/multiplex_model.h"

/// All that decides whether a video stream and an audio stream fit the fixed sector rate of a disc.
struct SimulatedStreams {
    struct Picture {
        std::uint32_t size = 0;
        Ticks duration = 0;
        bool has_headers = false;  ///< It then begins a pack.
    };
    /// MPEG Layer II at 44.1 kHz.
    struct Audio {
        static constexpr std::uint32_t kSampleRate = 44'100;
        static constexpr std::uint32_t kStandardBitRate = MultiplexModel::kAudioBitRate;

        std::uint32_t bit_rate = kStandardBitRate;
        Ticks duration = 0;
    };

    bool is_super_video_cd = false;
    std::vector<Picture> pictures{};  ///< In decoding order; at least one.
    Ticks first_picture_time = 0;
    Ticks video_duration = 0;
    std::uint32_t video_bit_rate = 0;
    std::optional<Audio> audio{};
};

/// Plans the multiplex pack by pack, and answers whether everything reaches its decoder in time when the
/// video buffer is `video_buffer_allowance` bytes larger than the standard's.
bool SimulateMultiplex(const SimulatedStreams& streams, std::uint32_t video_buffer_allowance,
                       const Tickler& tickler = {});
