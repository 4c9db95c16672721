#pragma once

#include <cstdint>
#include <span>

#include "storage/dvd_video/highlight_information.h"

namespace Stream {
class HLIEditor;
}

/// The highlight information that `highlight` describes, as navigation packs and highlight files carry it.
/// Button b runs `commands[b - 1]`, and a button past the end of `commands` none. The times count from the
/// start of the highlight, and the status is 0. A link that leads nowhere leads to the button itself. Throws
/// when the buttons or their groups are more than the table has room for.
HLI MakeHighlightRecord(const Stream::HLIEditor& highlight, std::span<const std::uint64_t> commands = {});
