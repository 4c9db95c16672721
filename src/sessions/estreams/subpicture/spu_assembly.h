#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Stream {
class SPUParamsEditor;
}

// `pixel_data` are the coded pixels alone, without the unit's header.

/// The display control sequences that `params` describe, to lie straight after the pixels. Throws
/// `msg::kEncodeFailed` when there are none or too many, and a DVD error for an impossible display area.
std::vector<std::uint8_t> AssembleControlTable(const Stream::SPUParamsEditor& params,
                                               std::span<const std::uint8_t> pixel_data);

/// The whole unit, of `SPUSize` bytes. Throws `msg::kEncodeFailed` when its header cannot express that size.
std::vector<std::uint8_t> JoinSPU(std::span<const std::uint8_t> pixel_data,
                                  std::span<const std::uint8_t> control_table);
