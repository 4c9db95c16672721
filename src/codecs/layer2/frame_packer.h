#pragma once

#include <span>

#include "codecs/layer2/frame.h"

namespace layer2 {

/// Covers the second half of the header, the allocation codes and the scale-factor selection information.
std::uint16_t CalcCRC(const FrameHeader& header, std::span<const Band> bands);

/// A stereo frame of `size` bytes, which the bands must fit into. What they leave is zero.
std::vector<std::uint8_t> PackFrame(const FrameHeader& header, std::span<const Band> bands, int size);

}  // namespace layer2
