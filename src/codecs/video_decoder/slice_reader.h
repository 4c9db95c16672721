#pragma once

#include <functional>

#include "codecs/video_decoder/block_reader.h"
#include "codecs/video_decoder/macroblock.h"

namespace MpegVideo {

/// May raise a `SliceFault`.
using MacroblockHandler = std::function<void(const Macroblock&)>;

/// Reads the slices of the picture that `headers` describe and hands over each macroblock, skipped ones too.
/// Damage drops the rest of a slice, with a line in the diagnostic output, and reading goes on at the next.
void ReadSlices(BitReader& bits, const Headers& headers, Detail detail, const MacroblockHandler& handle);

}  // namespace MpegVideo
