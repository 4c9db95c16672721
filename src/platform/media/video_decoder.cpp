#include "platform/media/video_decoder.h"

#include "platform/media/library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace platform::media {

struct VideoDecoder::Library {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    StreamClock clock;

    ~Library() {
        avcodec_free_context(&codec);
        av_frame_free(&frame);
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Library> library) : library_(std::move(library)) {}

VideoDecoder::~VideoDecoder() = default;

VideoDecoder::Opened VideoDecoder::Open(const StreamFacts& stream, int threads) {
    SilenceLibraries();
    if (stream.kind != StreamKind::Video || stream.parameters == nullptr)
        return {MediaStatus::NoDecoder, nullptr};
    const AVCodecParameters& parameters = stream.parameters->Get();
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) return {MediaStatus::NoDecoder, nullptr};

    auto library = std::make_unique<Library>();
    library->codec = avcodec_alloc_context3(codec);
    if (library->codec == nullptr || library->frame == nullptr) return {MediaStatus::OutOfMemory, nullptr};
    if (const int copied = avcodec_parameters_to_context(library->codec, &parameters); copied < 0) {
        return {StatusOfError(copied), nullptr};
    }
    library->clock = stream.parameters->Clock();
    library->codec->pkt_timebase = AVRational{library->clock.numerator, library->clock.denominator};
    library->codec->thread_count = threads;
    library->codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (const int opened = avcodec_open2(library->codec, codec, nullptr); opened < 0) {
        return {StatusOfError(opened), nullptr};
    }
    return {MediaStatus::Ok, std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(library)))};
}

MediaStatus VideoDecoder::Send(const Packet& packet) {
    AVPacket* sent = MakeLibraryPacket(packet, library_->clock);
    if (sent == nullptr) return MediaStatus::OutOfMemory;
    const int result = avcodec_send_packet(library_->codec, sent);
    FreeLibraryPacket(sent);
    if (result == AVERROR(EAGAIN)) return MediaStatus::Failed;
    return result < 0 ? StatusOfError(result) : MediaStatus::Ok;
}

MediaStatus VideoDecoder::Drain() {
    const int result = avcodec_send_packet(library_->codec, nullptr);
    return result < 0 && result != AVERROR_EOF ? StatusOfError(result) : MediaStatus::Ok;
}

MediaStatus VideoDecoder::Receive(Picture& picture) {
    const int result = avcodec_receive_frame(library_->codec, library_->frame);
    if (result < 0) return StatusOfError(result);
    TakePicture(library_->frame, library_->clock, picture);
    return picture.IsEmpty() ? MediaStatus::OutOfMemory : MediaStatus::Ok;
}

void VideoDecoder::Flush() { avcodec_flush_buffers(library_->codec); }

}  // namespace platform::media
