#pragma once

// When a container's pictures are shown: the times of its first pictures, which their grid is found from,
// and where its pictures start and run late.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ffmpeg/ffmpeg_owners.h"

extern "C" {
struct AVFormatContext;
struct AVStream;
}

namespace platform::media {

class MediaInput;

// The times of the first pictures of the streams whose key is in `times`, in seconds of their own clocks,
// from another opening of the container; keys as in `CountPackets`.
void ReadPictureTimes(const std::shared_ptr<MediaInput>& input, bool by_id,
                      std::map<int, std::vector<double>>& times);

// In an MPEG program stream, when the first picture of its first video stream is shown: times count from
// there, as the engine's own readers of such streams and a disc's cells do, even where the sound begins a
// little earlier. Other containers count from their own start.
std::optional<double> PicturesStart(const AVFormatContext& format);

// Where a medium that tells no start of its own begins: the time of its first picture or sound. Bare
// streams of pictures coded out of order have decoding times only (from 0 at the first picture) and no
// presentation time for the pictures that others refer to; the decoder holds back `video_delay` pictures,
// so that its first picture leaves it with the decoding time of the packet that many later. The packets
// read to find it are kept, in the order read, for the caller to hand out. Seconds; empty when no stream
// tells a time.
std::optional<double> PresentationStart(AVFormatContext& format, std::vector<ffmpeg::Packet>& read);

// How late the library's times of a stream's packets run, in the stream's ticks. In a bare MPEG-1 video
// stream it counts decoding times from 0 at the first picture, where a bare MPEG-2 stream's start a picture
// earlier: the decoder holds each picture back until the next one that others refer to comes (MPEG-1 knows
// no low-delay streams) and gives it the decoding time of that one, so that every picture, and every time
// that the library gives a B picture, is one picture late.
std::int64_t LateTicks(const AVFormatContext& format, const AVStream& stream);

}  // namespace platform::media
