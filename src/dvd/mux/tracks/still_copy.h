#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sessions/estreams/au_info.h"

/// A picture that shows a still again as soon as the still's own frame is over, and the unit that lists it.
/// Its start is one frame after the still's, in the still's time.
struct StillCopy {
    std::vector<std::uint8_t> bytes;  ///< Empty for a still that is not coded as one frame picture.
    AUInfo unit;
};

/// `coded` holds the still's unit, headers first; `still` describes it.
StillCopy CopyStill(std::span<const std::uint8_t> coded, const AUInfo& still);
