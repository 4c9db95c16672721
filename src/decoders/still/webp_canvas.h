#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/util/geometry.h"

/// The size of a WebP picture as its first chunk declares it, read before any decoder allocates a frame for
/// it: the decoders read WebP as a video of one picture, and would take one of any size.
namespace WebPCanvas {

/// Bytes of the file from its start that hold the size in every form of WebP.
inline constexpr std::size_t kHeadBytes = 30;

/// The size in pixels that `head`, the file's first bytes, declares; none where it does not begin as a WebP
/// file does.
std::optional<PiSize> SizeOf(std::span<const std::uint8_t> head);

}  // namespace WebPCanvas
