#pragma once

#include <span>

#include "codecs/layer2/frame.h"

namespace layer2 {

/// What a frame takes even when it carries no sound: header, CRC and allocation fields.
int FixedBits(std::span<const Band> bands);

/// Shares a frame of `available_bits` out among the bands: the one whose noise is most audible gets its next
/// finer quantiser, until none fits.
void AllocateBits(std::span<Band> bands, int available_bits);

}  // namespace layer2
