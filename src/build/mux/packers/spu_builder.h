#pragma once

#include <cstdint>
#include <vector>

class BasicSessionFileMgr;

/// The subpicture unit of the current stream of `media`, as it goes onto the disc. It is taken down after
/// `display_seconds`, or never when that is 0, and is shown by force when it carries a highlight.
std::vector<std::uint8_t> BuildSPU(BasicSessionFileMgr& media, double display_seconds, bool has_highlight);
