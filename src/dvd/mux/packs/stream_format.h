#pragma once

#include <cstdint>

#include "core/media/track_type.h"

/// The video decoder's buffer, in bytes.
inline constexpr std::int32_t kVideoBufferSize = 232 * 1024;

/// How the packs of one type of stream are filled, placed and buffered. Sizes are in bytes.
struct StreamFormat {
    enum class Layout {
        Video,    ///< Runs on within a VOBU; I pictures are stamped with PTS and DTS.
        Audio,    ///< Runs on; the first frame that starts in a pack is stamped.
        Units,    ///< Each unit starts a pack, which is stamped.
        Records,  ///< One unit to a pack, without a stamp.
    };

    /// Which VOBU a pack belongs to.
    enum class Placement {
        EachVOBU,          ///< The next one.
        ByStartTime,       ///< The one in which its first unit is presented.
        ByStartTimeAlone,  ///< Likewise, but never that of the pack before.
        ByEndTime,         ///< The one in which its last unit ends.
    };

    TrackType type;
    Layout layout;
    Placement placement;
    std::uint32_t header_size;          ///< Without time stamps and buffer-size field.
    std::uint32_t private_header_size;  ///< The substream header.
    std::int32_t buffer_size;           ///< The decoder's; 0 for a type that DVD-Video does not multiplex.
    std::int32_t allowance;             ///< The margin by which a pack arrives early.
};

/// Null for a type that is never cut into packs.
const StreamFormat* FindStreamFormat(TrackType type);
