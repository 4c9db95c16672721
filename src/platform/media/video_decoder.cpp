#include "platform/media/video_decoder.h"

#include <optional>

#include "platform/media/library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace platform::media {

struct VideoDecoder::Library {
    ffmpeg::CodecContext codec;
    ffmpeg::Frame frame{av_frame_alloc()};
    StreamClock clock;
    std::int32_t rotation = 0;
    /// The stream and the threads asked for, while the decoder that `Open` checked on one thread waits
    /// for the first packet: many decoders are opened to join a graph that never sends them one, and a
    /// decoder's own threads cost more to start than the library's check of the stream.
    std::optional<StreamFacts> waiting;
    int threads = 1;

    /// Opens the decoder on its threads before its first packet. Where that fails, the one that was
    /// checked decodes alone, as it would have had it been asked for one thread.
    void Start() {
        if (!waiting) return;
        ffmpeg::CodecContext threaded;
        StreamClock threaded_clock;
        if (OpenCodec(*waiting, StreamKind::Video, threads, threaded, threaded_clock) == MediaStatus::Ok) {
            codec = std::move(threaded);
            clock = threaded_clock;
        }
        waiting.reset();
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Library> library) : library_(std::move(library)) {}

VideoDecoder::~VideoDecoder() = default;

VideoDecoder::Opened VideoDecoder::Open(const StreamFacts& stream, int threads) {
    auto library = std::make_unique<Library>();
    if (library->frame == nullptr) return {MediaStatus::OutOfMemory, nullptr};
    const MediaStatus opened = OpenCodec(stream, StreamKind::Video, 1, library->codec, library->clock);
    if (opened != MediaStatus::Ok) return {opened, nullptr};
    library->rotation = stream.rotation;
    if (threads != 1) {
        library->waiting = stream;
        library->threads = threads;
    }
    return {MediaStatus::Ok, std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(library)))};
}

MediaStatus VideoDecoder::Send(const Packet& packet) {
    library_->Start();
    return SendToCodec(library_->codec.get(), &packet, library_->clock);
}

MediaStatus VideoDecoder::Drain() { return SendToCodec(library_->codec.get(), nullptr, library_->clock); }

MediaStatus VideoDecoder::Receive(Picture& picture) {
    const int result = avcodec_receive_frame(library_->codec.get(), library_->frame.get());
    if (result < 0) return StatusOfError(result);
    TakePicture(library_->frame.get(), library_->clock, picture);
    picture.SetRotation(library_->rotation);
    return picture.IsEmpty() ? MediaStatus::OutOfMemory : MediaStatus::Ok;
}

void VideoDecoder::Flush() { avcodec_flush_buffers(library_->codec.get()); }

}  // namespace platform::media
