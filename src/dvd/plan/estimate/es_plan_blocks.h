#pragma once

#include <cstdint>

#include "core/util/clock_ticks.h"

class CESPlan;
class ZREditor;

struct EstimateOptions {
    double factor = 1.0;  ///< On the motion video and the audio of a DVD.
    /// Counts streams without media too, and video at the default rate of the kind of disc in place of the
    /// project's.
    bool use_defaults = false;
};

/// Estimates the sectors of a plan's streams: from their bytes where they can go onto the disc as they are,
/// and else from bit rates. A stream that cannot be opened counts nothing. `play_time` is in seconds.
std::uint32_t ESPlanBlocks(const ZREditor& project, const CESPlan& plan, double play_time,
                           const EstimateOptions& options = {});

/// The sectors of that much video at the default rate.
std::uint32_t MotionMenuExtraBlocks(const ZREditor& project, Ticks duration);
