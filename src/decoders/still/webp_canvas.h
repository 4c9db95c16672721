#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/util/geometry.h"
#include "platform/media/header_field_fault.h"

/// The size of a WebP picture as its first chunk declares it, read before any decoder allocates a frame for
/// it: the decoders read WebP as a video of one picture, and would take one of any size.
namespace WebPCanvas {

/// Bytes of the file from its start that hold the size in every form of WebP.
inline constexpr std::size_t kHeadBytes = 30;

/// The size in pixels that `head`, the file's first bytes, declares; none where it does not begin as a WebP
/// file does.
std::optional<PiSize> SizeOf(std::span<const std::uint8_t> head);

/// Reads the bytes of the file at a position into the span; false where the file holds fewer.
using ReadAt = std::function<bool(std::int64_t, std::span<std::uint8_t>)>;

/// Why a file whose extended header declares a canvas of another size than the one picture that it holds is
/// refused, as the decoders would make a picture of the bitstream's size alone; none for a file of another
/// form, or an animation, whose frames lie anywhere within its canvas.
std::optional<platform::media::HeaderFieldFault> CanvasFault(std::span<const std::uint8_t> head,
                                                             const ReadAt& read);

/// Why a file that holds its picture as the frames of an animation is refused: the decoders read a WebP of
/// one picture only. None for a file of another form.
std::optional<platform::media::HeaderFieldFault> AnimationFault(std::span<const std::uint8_t> head,
                                                                const ReadAt& read);

}  // namespace WebPCanvas
