#pragma once

#include <vector>

#include "model/project/assets/palette_editor.h"
#include "sessions/estreams/dvd_stream.h"

namespace Deduva {

/// The streams of one imported file, such as the layers of a template: each as the palette lists it, and as
/// its session describes it, in the same order.
struct ImportedStreams {
    std::vector<PaletteEntryEditor> streams;
    std::vector<DVDStream> descriptions;
};

}  // namespace Deduva
