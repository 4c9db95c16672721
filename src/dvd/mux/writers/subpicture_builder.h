#pragma once

#include <cstdint>
#include <vector>

class BasicSessionFileMgr;

/// The unit that goes onto the disc for the subpicture that `media` has selected: its stored pixels, and
/// control sequences that show it for `duration` seconds. With a duration of 0, or when the subpicture has no
/// stop sequence, it stays up. One that `has_highlight` shows even while subtitles are off.
std::vector<std::uint8_t> BuildSPU(BasicSessionFileMgr& media, double duration, bool has_highlight);
