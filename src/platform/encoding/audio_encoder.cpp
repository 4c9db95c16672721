/*
 * Turns interleaved 16-bit stereo into AC-3 or Layer II frames, or into resampled PCM.
 * `OpenAudioEncoder` checks the settings and builds one of two encoders. The coded path runs from
 * the resampler into a sample queue, from there in frames of the codec's size into the codec, and
 * its packets go to the sink. The PCM path hands the resampler's output straight to the sink.
 * `Finish` empties each stage in that same order, so it has to be the last call.
 */
#include "platform/encoding/audio_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <vector>

#include "platform/ffmpeg/errors.h"
#include "platform/ffmpeg/ffmpeg_owners.h"
#include "platform/ffmpeg/library_log.h"

namespace platform::encoding {
namespace {

using ffmpeg::CodecContext;
using ffmpeg::Fifo;
using ffmpeg::Frame;
using ffmpeg::Packet;
using ffmpeg::Resampler;

constexpr int kChannels = 2;

// The queue stands between the resampler, which gives any number of samples, and the codec, which
// takes `frame_size` of them at a time. What does not fill a frame stays queued for the next call.
class FfmpegAudioEncoder : public AudioEncoder {
public:
    FfmpegAudioEncoder(CodecContext context, Resampler resampler, Fifo fifo, Frame frame, Packet packet)
        : context_(std::move(context)),
          resampler_(std::move(resampler)),
          fifo_(std::move(fifo)),
          frame_(std::move(frame)),
          packet_(std::move(packet)) {}

    EncodeStatus Encode(std::span<const std::int16_t> samples, const AudioFrameSink& sink) override {
        const auto* input = reinterpret_cast<const std::uint8_t*>(samples.data());
        // The resampler counts samples per channel: 4608 values are 2304 of them. With AC-3's
        // frame of 1536 and equal rates, one frame is coded and 768 samples stay queued.
        if (EncodeStatus status = Resample(&input, static_cast<int>(samples.size() / kChannels));
            status != EncodeStatus::Ok) {
            return status;
        }
        return EncodeWholeFrames(sink);
    }

    EncodeStatus Finish(const AudioFrameSink& sink) override {
        // A null input makes the resampler give up the samples it still holds. This comes first
        // because they may complete further whole frames or lengthen the short last one.
        if (EncodeStatus status = Resample(nullptr, 0); status != EncodeStatus::Ok) return status;
        if (EncodeStatus status = EncodeWholeFrames(sink); status != EncodeStatus::Ok) return status;
        const int left = av_audio_fifo_size(fifo_.get());
        if (left > 0) {
            if (EncodeStatus status = SendFrame(left); status != EncodeStatus::Ok) return status;
            if (EncodeStatus status = Drain(sink); status != EncodeStatus::Ok) return status;
        }
        // A null frame tells the codec that the input has ended, so that the last `Drain` also
        // gets the packets it was holding back. It accepts no frame after that.
        if (avcodec_send_frame(context_.get(), nullptr) < 0) return EncodeStatus::EncodeFailed;
        return Drain(sink);
    }

private:
    // Converts into the codec's format and rate, onto the end of the queue.
    EncodeStatus Resample(const std::uint8_t** input, int frames) {
        // An upper bound that counts samples held from earlier calls, so the output buffer is
        // large enough; `made` may be smaller.
        const int room = swr_get_out_samples(resampler_.get(), frames);
        if (room < 0) return EncodeStatus::EncodeFailed;
        if (room == 0) return EncodeStatus::Ok;
        // Planar formats use one pointer per channel; an interleaved format uses only the first.
        std::vector<std::uint8_t*> planes(kChannels);
        std::uint8_t** data = planes.data();
        if (av_samples_alloc(data, nullptr, kChannels, room, context_->sample_fmt, 0) < 0) {
            return EncodeStatus::OutOfMemory;
        }
        // One allocation holds every plane.
        const ffmpeg::Memory samples(data[0]);
        const int made = swr_convert(resampler_.get(), data, room, input, frames);
        const int queued =
            made > 0 ? av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(data), made) : 0;
        // A short write to the queue counts as failure, since the lost samples would shift all
        // later sound.
        return made < 0 || queued < made ? EncodeStatus::EncodeFailed : EncodeStatus::Ok;
    }

    EncodeStatus EncodeWholeFrames(const AudioFrameSink& sink) {
        while (av_audio_fifo_size(fifo_.get()) >= context_->frame_size) {
            if (EncodeStatus status = SendFrame(context_->frame_size); status != EncodeStatus::Ok)
                return status;
            if (EncodeStatus status = Drain(sink); status != EncodeStatus::Ok) return status;
        }
        return EncodeStatus::Ok;
    }

    // Takes `frames` from the queue; a short last frame is filled with silence.
    EncodeStatus SendFrame(int frames) {
        // The codec may still hold a reference to the buffer of the frame sent before. In that
        // case this gives the frame a buffer of its own, so that the writes below leave the
        // earlier samples alone.
        if (av_frame_make_writable(frame_.get()) < 0) return EncodeStatus::OutOfMemory;
        // Silence goes in first and the queued samples overwrite its start: 700 samples left for a
        // frame of 1152 are followed by 452 silent ones.
        av_samples_set_silence(frame_->data, 0, context_->frame_size, kChannels, context_->sample_fmt);
        if (av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame_->data), frames) < frames) {
            return EncodeStatus::EncodeFailed;
        }
        frame_->nb_samples = context_->frame_size;
        // The time base is one sample at the output rate, so timestamps advance by the frame size:
        // 0, 1536, 3072 for AC-3.
        frame_->pts = next_pts_;
        next_pts_ += context_->frame_size;
        return avcodec_send_frame(context_.get(), frame_.get()) < 0 ? EncodeStatus::EncodeFailed
                                                                    : EncodeStatus::Ok;
    }

    // Runs after each frame sent, because a codec whose output is not collected may refuse the
    // next frame. One frame may yield no packet or several.
    EncodeStatus Drain(const AudioFrameSink& sink) {
        for (;;) {
            const int result = avcodec_receive_packet(context_.get(), packet_.get());
            if (ffmpeg::IsDrained(result)) return EncodeStatus::Ok;
            if (result < 0) return EncodeStatus::EncodeFailed;
            // The span points into the packet, which is released right after, so a sink must copy
            // what it wants to keep.
            sink({packet_->data, static_cast<std::size_t>(packet_->size)});
            av_packet_unref(packet_.get());
        }
    }

    CodecContext context_;
    Resampler resampler_;
    Fifo fifo_;
    Frame frame_;
    Packet packet_;
    std::int64_t next_pts_ = 0;
};

// Only resamples: a "frame" is whatever the resampler gives.
class PcmAudioEncoder : public AudioEncoder {
public:
    explicit PcmAudioEncoder(Resampler resampler) : resampler_(std::move(resampler)) {}

    EncodeStatus Encode(std::span<const std::int16_t> samples, const AudioFrameSink& sink) override {
        const auto* input = reinterpret_cast<const std::uint8_t*>(samples.data());
        return Convert(&input, static_cast<int>(samples.size() / kChannels), sink);
    }

    EncodeStatus Finish(const AudioFrameSink& sink) override { return Convert(nullptr, 0, sink); }

private:
    // Serves both calls: with a null input and no frames it gives out the resampler's remainder.
    EncodeStatus Convert(const std::uint8_t** input, int frames, const AudioFrameSink& sink) {
        const int room = swr_get_out_samples(resampler_.get(), frames);
        if (room < 0) return EncodeStatus::EncodeFailed;
        // The buffer is reused, so what the sink receives lasts only until the next conversion.
        buffer_.resize(static_cast<std::size_t>(room) * kChannels);
        auto* output = reinterpret_cast<std::uint8_t*>(buffer_.data());
        const int made = room == 0 ? 0 : swr_convert(resampler_.get(), &output, room, input, frames);
        if (made < 0) return EncodeStatus::EncodeFailed;
        // The size is in bytes: 100 samples per channel make 400.
        if (made > 0) sink({output, static_cast<std::size_t>(made) * kChannels * sizeof(std::int16_t)});
        return EncodeStatus::Ok;
    }

    Resampler resampler_;
    std::vector<std::int16_t> buffer_;
};

// Input is always interleaved 16-bit stereo. Answers null on failure; `owned` takes the resampler
// before `swr_init`, so a failed start frees it too.
Resampler MakeResampler(AVSampleFormat format, int output_rate, int input_rate) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* resampler = nullptr;
    if (swr_alloc_set_opts2(&resampler, &stereo, format, output_rate, &stereo, AV_SAMPLE_FMT_S16, input_rate,
                            0, nullptr) < 0) {
        return nullptr;
    }
    Resampler owned(resampler);
    if (swr_init(resampler) < 0) return nullptr;
    return owned;
}

}  // namespace

OpenedAudioEncoder OpenAudioEncoder(const AudioSettings& settings) {
    ffmpeg::OwnLibraryLog();
    if (settings.input_rate <= 0 || settings.output_rate <= 0) return {EncodeStatus::BadSettings};
    if (settings.codec == AudioCodec::Pcm16) {
        Resampler resampler = MakeResampler(AV_SAMPLE_FMT_S16, settings.output_rate, settings.input_rate);
        if (!resampler) return {EncodeStatus::BadSettings};
        return {EncodeStatus::Ok, std::make_unique<PcmAudioEncoder>(std::move(resampler))};
    }
    const AVCodec* codec =
        avcodec_find_encoder(settings.codec == AudioCodec::Ac3 ? AV_CODEC_ID_AC3 : AV_CODEC_ID_MP2);
    if (!codec) return {EncodeStatus::BadSettings};
    CodecContext context(avcodec_alloc_context3(codec));
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    if (!context || !frame || !packet) return {EncodeStatus::OutOfMemory};

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The format the chosen codec is opened with: planar float for AC-3, interleaved 16-bit for
    // Layer II. The resampler, queue and frame all take theirs from here.
    context->sample_fmt = settings.codec == AudioCodec::Ac3 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
    context->sample_rate = settings.output_rate;
    context->bit_rate = settings.bit_rate;
    context->time_base = {1, settings.output_rate};
    if (av_channel_layout_copy(&context->ch_layout, &stereo) < 0) return {EncodeStatus::OutOfMemory};
    // Opening the codec sets `frame_size`, so the queue and the frame can be sized only
    // afterwards, while rate, layout and format must be set before.
    if (avcodec_open2(context.get(), codec, nullptr) < 0) return {EncodeStatus::BadSettings};

    Resampler owned_resampler = MakeResampler(context->sample_fmt, settings.output_rate, settings.input_rate);
    if (!owned_resampler) return {EncodeStatus::BadSettings};

    // Two frames are only the starting size; writing to the queue enlarges it when needed.
    Fifo fifo(av_audio_fifo_alloc(context->sample_fmt, kChannels, context->frame_size * 2));
    frame->format = context->sample_fmt;
    frame->nb_samples = context->frame_size;
    frame->sample_rate = settings.output_rate;
    // `av_frame_get_buffer` works out the allocation from the format, sample count and layout, so
    // all three are set before it runs.
    if (!fifo || av_channel_layout_copy(&frame->ch_layout, &stereo) < 0 ||
        av_frame_get_buffer(frame.get(), 0) < 0) {
        return {EncodeStatus::OutOfMemory};
    }
    return {EncodeStatus::Ok,
            std::make_unique<FfmpegAudioEncoder>(std::move(context), std::move(owned_resampler),
                                                 std::move(fifo), std::move(frame), std::move(packet))};
}

}  // namespace platform::encoding
