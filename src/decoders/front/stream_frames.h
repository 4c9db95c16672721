#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/util/geometry.h"

class CAVDecoders;
class DVDStream;
class PIPixmap;

/// Pictures of imported streams. MPEG video that the engine has indexed is decoded in software from the few
/// access units that the picture needs; any other stream through the platform decoders of a front, which
/// keeps the file loaded from one call to the next. Times are seconds into the stream.
namespace AVDecoderUtilities {

/// The frame at `time`, scaled to `size` when there is one. `quick` lets a still be decoded the quick way
/// when the size is small. Throws `AssetMissing` when the media are gone, `GetFrameFailed` when no frame
/// comes.
void DecodeFrame(CAVDecoders& decoders, const DVDStream& stream, double time, PIPixmap& pixmap, bool quick,
                 std::optional<PiSize> size);

/// The frames at `times`, as `DecodeFrame` gives them without a size, decoded several at once on the
/// processors that the process may use. Only indexed MPEG video is decoded this way: a frame that this road
/// does not give is null, for the caller to ask `DecodeFrame` for it and so meet its error, and every frame
/// of any other stream is null.
std::vector<std::unique_ptr<PIPixmap>> DecodeFramesAtOnce(const DVDStream& stream,
                                                          std::span<const double> times);

/// Selects the stream's sound in the file that `decoders` opened: a stream that the engine indexed by its
/// container's ids, any other by its number among the decoders' streams. Throws `AudioDecodeFailed` naming
/// the file and the stream when the decoders do not find it.
void SelectSound(CAVDecoders& decoders, const DVDStream& stream);

/// A picture an eighth of the frame's width and height for indexed MPEG video; the whole frame otherwise.
void DecodeThumb(CAVDecoders& decoders, const DVDStream& stream, double time, PIPixmap& pixmap);

}  // namespace AVDecoderUtilities
