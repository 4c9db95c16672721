/*
 * Decodes compressed audio packets with libavcodec and hands out each frame as interleaved 16-bit
 * samples. Packets go in through `Send`, with `Drain` marking the end of the stream, and `Receive`
 * pulls one decoded frame at a time into the shared `frame`, from which `Deliver` fills the
 * caller's block. Frames already in interleaved 16 bits are copied; others pass through a
 * resampler that is kept from frame to frame while their format, rate and layout stay the same.
 */
#include "platform/media/audio_decoder.h"

#include <cstring>

#include "platform/media/library.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace platform::media {
namespace {

// The layout by which the resampler orders the channels: the stream's own, or the usual one for its count.
AVChannelLayout LayoutOf(const AVFrame& frame) {
    AVChannelLayout layout{};
    // A layout in any other order is replaced by the default for its count, so 6 channels of
    // unspecified order are taken as 5.1.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE) {
        av_channel_layout_copy(&layout, &frame.ch_layout);
    } else {
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    }
    return layout;
}

}  // namespace

struct AudioDecoder::Library {
    ffmpeg::CodecContext codec;
    ffmpeg::Frame frame{av_frame_alloc()};
    StreamClock clock;
    // Changes the decoder's sample format to interleaved 16 bits, at the same rate and channels, as ffmpeg
    // does; made again when the frames' format changes.
    ffmpeg::Resampler to_16_bits;
    int resampler_format = AV_SAMPLE_FMT_NONE;
    int resampler_rate = 0;
    AVChannelLayout resampler_layout{};

    // The layout is a plain C struct that may own memory, so unlike the wrapped members it has to
    // be released by hand.
    ~Library() { av_channel_layout_uninit(&resampler_layout); }

    MediaStatus PrepareResampler(const AVFrame& decoded, const AVChannelLayout& layout) {
        if (to_16_bits != nullptr && resampler_format == decoded.format &&
            resampler_rate == decoded.sample_rate &&
            av_channel_layout_compare(&resampler_layout, &layout) == 0) {
            return MediaStatus::Ok;
        }
        to_16_bits.reset();
        // The library's declaration lacks the const that it keeps.
        auto* same = const_cast<AVChannelLayout*>(&layout);
        SwrContext* resampler = nullptr;
        const int made =
            swr_alloc_set_opts2(&resampler, same, AV_SAMPLE_FMT_S16, decoded.sample_rate, same,
                                static_cast<AVSampleFormat>(decoded.format), decoded.sample_rate, 0, nullptr);
        to_16_bits.reset(resampler);
        // A failure leaves the pointer null, which makes the next call try again whatever the
        // three remembered values say.
        if (made < 0 || swr_init(to_16_bits.get()) < 0) {
            to_16_bits.reset();
            return MediaStatus::Unsupported;
        }
        resampler_format = decoded.format;
        resampler_rate = decoded.sample_rate;
        av_channel_layout_uninit(&resampler_layout);
        av_channel_layout_copy(&resampler_layout, &layout);
        return MediaStatus::Ok;
    }

    MediaStatus Deliver(AudioBlock& block) {
        const AVFrame& decoded = *frame;
        const int channels = decoded.ch_layout.nb_channels;
        if (channels <= 0 || decoded.sample_rate <= 0 || decoded.nb_samples < 0)
            return MediaStatus::InvalidData;
        // From here on the layout must reach its uninit below, so a failure is kept in `status`
        // instead of returning early.
        AVChannelLayout layout = LayoutOf(decoded);
        block.sample_rate = decoded.sample_rate;
        block.channels = channels;
        block.channel_mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
        block.time = clock.Seconds(decoded.best_effort_timestamp);
        // Counted in single values, not in samples per channel: 1024 stereo samples take 2048
        // entries.
        block.samples.resize(std::size_t(decoded.nb_samples) * channels);
        MediaStatus status = MediaStatus::Ok;
        // This format is interleaved, so the first plane holds every channel; the planar formats
        // have one plane per channel and go through the resampler.
        if (decoded.format == AV_SAMPLE_FMT_S16) {
            std::memcpy(block.samples.data(), decoded.data[0], block.samples.size() * sizeof(std::int16_t));
        } else if ((status = PrepareResampler(decoded, layout)) == MediaStatus::Ok) {
            auto* out = reinterpret_cast<std::uint8_t*>(block.samples.data());
            const int converted =
                swr_convert(to_16_bits.get(), &out, decoded.nb_samples,
                            const_cast<const std::uint8_t**>(decoded.extended_data), decoded.nb_samples);
            if (converted < 0)
                status = StatusOfError(converted);
            else
                block.samples.resize(std::size_t(converted) * channels);
        }
        av_channel_layout_uninit(&layout);
        av_frame_unref(frame.get());
        return status;
    }
};

AudioDecoder::AudioDecoder(std::unique_ptr<Library> library) : library_(std::move(library)) {}

// Defined here, where `Library` is complete, as `unique_ptr` needs that to delete it.
AudioDecoder::~AudioDecoder() = default;

AudioDecoder::Opened AudioDecoder::Open(const StreamFacts& stream) {
    auto library = std::make_unique<Library>();
    if (library->frame == nullptr) return {MediaStatus::OutOfMemory, nullptr};
    const MediaStatus opened = OpenCodec(stream, StreamKind::Audio, 1, library->codec, library->clock);
    if (opened != MediaStatus::Ok) return {opened, nullptr};
    // The constructor is private, so `make_unique` could not call it.
    return {MediaStatus::Ok, std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(library)))};
}

MediaStatus AudioDecoder::Send(const Packet& packet) {
    return SendToCodec(library_->codec.get(), &packet, library_->clock);
}

// The null packet tells the codec that no more input comes; it then gives up its delayed frames,
// and takes new packets only after `Flush`.
MediaStatus AudioDecoder::Drain() { return SendToCodec(library_->codec.get(), nullptr, library_->clock); }

MediaStatus AudioDecoder::Receive(AudioBlock& block) {
    const int result = avcodec_receive_frame(library_->codec.get(), library_->frame.get());
    // Negative results include the codec's ordinary requests for more input and its end of stream,
    // and `block` is left untouched on all of them.
    if (result < 0) return StatusOfError(result);
    return library_->Deliver(block);
}

void AudioDecoder::Flush() { avcodec_flush_buffers(library_->codec.get()); }

}  // namespace platform::media
