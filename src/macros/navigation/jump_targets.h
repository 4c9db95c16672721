#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/project/navigation/command_editor.h"
#include "model/project/tracks/segment_editor.h"
#include "schema/deduva/button_action.h"

class ZREditor;

// What a viewer sees after the first jump of a list of commands. Times are seconds.
namespace Deduva {

struct StreamPosition {
    std::string sf_name;
    std::uint32_t stream_id = 0;
    double time = 0;  ///< Within the stream.

    bool operator==(const StreamPosition&) const = default;
};

/// The video at `time` of the program chain that the jump leads to; for 0, at the jump's own entry point.
std::optional<StreamPosition> GetJumpTargetStream(const ZREditor& root, const CommandArray& commands,
                                                  double time);

/// Where in its stream the video segment ends in which the jump lands; for a slideshow, the last segment. 0
/// when there is none.
double GetJumpTargetEndTime(const ZREditor& root, const CommandArray& commands);

ButtonActionArray FindSegmentButtonActions(const ZREditor& root, const std::string& pgc_name,
                                           const std::string& track_name, const std::string& segment_name);

}  // namespace Deduva
