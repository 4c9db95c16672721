#include "platform/media/library.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "platform/ffmpeg/library_log.h"
#include "platform/media/still_picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace platform::media {

std::optional<double> StreamClock::Seconds(std::int64_t ticks) const {
    if (ticks == AV_NOPTS_VALUE || denominator == 0) return std::nullopt;
    return double(ticks) * numerator / denominator - start;
}

std::int64_t StreamClock::Ticks(const std::optional<double>& seconds) const {
    if (!seconds || numerator == 0 || !std::isfinite(*seconds)) return AV_NOPTS_VALUE;
    const double ticks = std::round((*seconds + start) * denominator / numerator);
    // Far beyond any medium's length: the time is damaged, so it is no time at all.
    if (std::fabs(ticks) > 0x1p62) return AV_NOPTS_VALUE;
    return static_cast<std::int64_t>(ticks);
}

double StreamClock::SpanSeconds(std::int64_t ticks) const {
    if (ticks <= 0 || ticks == AV_NOPTS_VALUE || denominator == 0) return 0.0;
    return double(ticks) * numerator / denominator;
}

std::int64_t StreamClock::SpanTicks(double seconds) const {
    if (!(seconds > 0.0) || numerator == 0) return 0;
    const double ticks = std::round(seconds * denominator / numerator);
    return ticks > 0x1p62 ? 0 : static_cast<std::int64_t>(ticks);
}

CodecParameters::CodecParameters(const AVCodecParameters& parameters, const StreamClock& clock)
    : parameters_(avcodec_parameters_alloc()), clock_(clock) {
    if (parameters_ != nullptr) avcodec_parameters_copy(parameters_.get(), &parameters);
}

PacketExtras::PacketExtras(const AVPacket& packet) : properties_(av_packet_alloc()) {
    if (properties_ != nullptr) av_packet_copy_props(properties_.get(), &packet);
}

PacketBytes TakeLibraryBytes(AVPacket& packet) {
    if (packet.data == nullptr || packet.size <= 0) return {};
    const std::span<const std::uint8_t> bytes(packet.data, std::size_t(packet.size));
    if (packet.buf == nullptr) return PacketBytes(bytes);
    return PacketBytes(ffmpeg::Buffer(std::exchange(packet.buf, nullptr)), bytes);
}

ffmpeg::Packet MakeLibraryPacket(const Packet& packet, const StreamClock& clock) {
    if (packet.data.size() > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE) return nullptr;
    ffmpeg::Packet made(av_packet_alloc());
    if (made == nullptr) return nullptr;
    if (packet.data.empty()) {
        // No bytes are still a packet, which a decoder refuses, and not the end of the packets.
        if (av_new_packet(made.get(), 0) < 0) return nullptr;
    } else {
        // A reference of the bytes' buffer, which holds the padding that decoders read past them. The
        // decoders only read the bytes of a packet that they are sent.
        made->buf = av_buffer_ref(packet.data.Buffer());
        if (made->buf == nullptr) return nullptr;
        made->data = const_cast<std::uint8_t*>(packet.data.data());
        made->size = static_cast<int>(packet.data.size());
    }
    if (packet.extras != nullptr && av_packet_copy_props(made.get(), &packet.extras->Get()) < 0)
        return nullptr;
    made->pts = clock.Ticks(packet.pts);
    made->dts = clock.Ticks(packet.dts);
    made->duration = clock.SpanTicks(packet.duration);
    made->pos = packet.position;
    made->flags = packet.key ? (made->flags | AV_PKT_FLAG_KEY) : (made->flags & ~AV_PKT_FLAG_KEY);
    return made;
}

MediaStatus OpenCodec(const StreamFacts& stream, StreamKind kind, int threads, ffmpeg::CodecContext& context,
                      StreamClock& clock) {
    ffmpeg::OwnLibraryLog();
    if (stream.kind != kind || stream.parameters == nullptr) return MediaStatus::NoDecoder;
    const AVCodecParameters& parameters = stream.parameters->Get();
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) return MediaStatus::NoDecoder;
    context.reset(avcodec_alloc_context3(codec));
    if (context == nullptr) return MediaStatus::OutOfMemory;
    if (const int copied = avcodec_parameters_to_context(context.get(), &parameters); copied < 0) {
        return StatusOfError(copied);
    }
    clock = stream.parameters->Clock();
    context->pkt_timebase = AVRational{clock.numerator, clock.denominator};
    // A damaged picture header may claim a picture of gigabytes, which the decoder would allocate before it
    // finds the rest of the picture wrong: it refuses one beyond what any reader makes of a picture.
    if (kind == StreamKind::Video) context->max_pixels = kMostStillPixels;
    if (threads != 1) {
        context->thread_count = threads;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    const int opened = avcodec_open2(context.get(), codec, nullptr);
    return opened < 0 ? StatusOfError(opened) : MediaStatus::Ok;
}

MediaStatus SendToCodec(AVCodecContext* context, const Packet* packet, const StreamClock& clock) {
    if (packet == nullptr) {
        const MediaStatus drained = StatusOfError(avcodec_send_packet(context, nullptr));
        return drained == MediaStatus::EndOfStream ? MediaStatus::Ok : drained;
    }
    const ffmpeg::Packet sent = MakeLibraryPacket(*packet, clock);
    if (sent == nullptr) return MediaStatus::OutOfMemory;
    const MediaStatus status = StatusOfError(avcodec_send_packet(context, sent.get()));
    // Pictures or sound are waiting to be taken first, which the decoders' callers always do.
    return status == MediaStatus::NeedsInput ? MediaStatus::Failed : status;
}

namespace {

// A stream may give a colour code that its standard reserves, such as any byte of an MPEG-2 sequence
// display extension, which the decoder keeps as it stands. A code to which the library gives no name is
// unspecified. It is read as a number: a value outside an enumeration cannot be read as one of it.
template <typename Code>
void KeepNamedCode(Code& code, int count, const char* (*name)(Code), Code unspecified) {
    static_assert(sizeof(Code) == sizeof(int));
    int number = 0;
    std::memcpy(&number, &code, sizeof number);
    if (number < 0 || number >= count || name(static_cast<Code>(number)) == nullptr) code = unspecified;
}

}  // namespace

void TakePicture(AVFrame* frame, const StreamClock& clock, Picture& picture) {
    KeepNamedCode(frame->color_primaries, AVCOL_PRI_NB, av_color_primaries_name, AVCOL_PRI_UNSPECIFIED);
    KeepNamedCode(frame->color_trc, AVCOL_TRC_NB, av_color_transfer_name, AVCOL_TRC_UNSPECIFIED);
    KeepNamedCode(frame->colorspace, AVCOL_SPC_NB, av_color_space_name, AVCOL_SPC_UNSPECIFIED);
    ffmpeg::Frame owned(av_frame_alloc());
    if (owned == nullptr) {
        picture = Picture();
        return;
    }
    av_frame_move_ref(owned.get(), frame);
    const std::optional<double> time = clock.Seconds(owned->best_effort_timestamp);
    const double duration = clock.SpanSeconds(owned->pkt_duration);
    picture.Reset(std::make_shared<const Picture::Frame>(std::move(owned)), time, duration);
}

}  // namespace platform::media
