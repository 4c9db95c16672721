#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/util/geometry.h"

class CAVDecoders;
class DVDStream;
class PIPixmap;
struct MediaInfo;
struct VideoFormatInfo;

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
/// processors that the process may use; given the `least` size that they are to be drawn at, the pictures
/// that `ThumbnailPictureSize` tells of. Only indexed MPEG video is decoded this way: a frame that this road
/// does not give is null, for the caller to ask `DecodeFrame` for it and so meet its error, and every frame
/// of any other stream is null.
std::vector<std::unique_ptr<PIPixmap>> DecodeFramesAtOnce(const DVDStream& stream,
                                                          std::span<const double> times,
                                                          std::optional<PiSize> least = std::nullopt);

/// The size of the picture that a thumbnail drawn at `least` its size is drawn from, for a stream that
/// `DecodeFramesAtOnce` decodes: its frame as many times smaller as halving each way leaves at least twice
/// that size, which takes a fraction of the work and looks the same once drawn. None for any other stream,
/// whose thumbnails are drawn from whole frames.
std::optional<PiSize> ThumbnailPictureSize(const DVDStream& stream, PiSize least);

/// The ids under which an MPEG container carries a stream: its PES stream id, and under private stream 1
/// its sub-stream id (else -1).
struct ContainerIds {
    std::int32_t stream_id = 0;
    std::int32_t sub_stream_id = -1;
};

/// How the decoders know a stream that the engine indexed itself, which numbers its streams in the session
/// and not as the decoders do; none for a stream that the decoders numbered, which is known by its number
/// among theirs (its id less its offset).
std::optional<ContainerIds> ContainerIdsOf(const DVDStream& stream);

/// The decoders' record of the stream's video among those of its file, found as `ContainerIdsOf` says;
/// null when they have none.
const VideoFormatInfo* FindVideoFormat(const MediaInfo& record, const DVDStream& stream);

/// Select the stream's video or its sound in the file that `decoders` opened, found as `ContainerIdsOf`
/// says. `SelectSound` throws `AudioDecodeFailed` and `SelectVideo` `GetFrameFailed`, naming the file and
/// the stream, when the decoders do not find a stream that the engine indexed, or any sound.
void SelectVideo(CAVDecoders& decoders, const DVDStream& stream);
void SelectSound(CAVDecoders& decoders, const DVDStream& stream);

/// Whether `DecodeFrame` decodes the stream's pictures in software, the same on every road that asks.
bool DecodesInSoftware(const DVDStream& stream);

/// How many frames of indexed MPEG video, whole or smaller, the process has decoded so far, in software.
std::uint64_t SoftwareFrameCount();

/// A picture an eighth of the frame's width and height for indexed MPEG video; the whole frame otherwise.
void DecodeThumb(CAVDecoders& decoders, const DVDStream& stream, double time, PIPixmap& pixmap);

}  // namespace AVDecoderUtilities
