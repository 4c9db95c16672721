#pragma once

#include <memory>

#include "platform/media/packet.h"
#include "platform/media/picture.h"
#include "platform/media/status.h"
#include "platform/media/stream_facts.h"

namespace platform::media {

/// Decodes one video stream of a `Demuxer` into `Picture`s, in display order. Feed it packets with
/// `Send` and take pictures with `Receive` until it answers `NeedsInput`; after the last packet, `Drain`
/// gives up the pictures that it still holds. One thread at a time.
class VideoDecoder {
public:
    struct Opened;

    /// `threads` 0 lets the library choose.
    static Opened Open(const StreamFacts& stream, int threads = 0);

    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;
    ~VideoDecoder();

    /// A damaged packet answers `InvalidData` and leaves the decoder ready for the next one.
    MediaStatus Send(const Packet& packet);
    MediaStatus Drain();
    /// `Ok` with a picture, `NeedsInput`, or `EndOfStream` once drained.
    MediaStatus Receive(Picture& picture);
    /// Forgets every packet and picture, as after a seek.
    void Flush();

private:
    struct Library;

    explicit VideoDecoder(std::unique_ptr<Library> library);

    std::unique_ptr<Library> library_;
};

struct [[nodiscard]] VideoDecoder::Opened {
    MediaStatus status = MediaStatus::Failed;
    std::unique_ptr<VideoDecoder> decoder;
};

}  // namespace platform::media
