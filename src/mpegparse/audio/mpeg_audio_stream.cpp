/*
 * Reads the format of an MPEG audio stream from its first frame header and derives the frame grid
 * from it. Rates and lengths are those of Layer II whatever layer the header names. A free-format
 * stream states no rate, so LocateIn works it out from the measured distance between frames.
 */
#include "mpegparse/audio/mpeg_audio_stream.h"

using namespace MPEGSystemStreamParser;

namespace {

constexpr unsigned kHighestBitRateIndex = 14;
constexpr std::uint32_t kFrameSizeUnit = 3;

}  // namespace

mpeg_audio_stream::mpeg_audio_stream(rt_stream* source) : bit_rate_stream(source) { Recompute(); }

unsigned mpeg_audio_stream::GetBitRateIndex() const {
    unsigned index = kHighestBitRateIndex;
    // Stops at the free-format index when no listed rate matches.
    while (index != AudioFrameHeader::kFreeFormatIndex && AudioBitRate(AudioLayer::II, index) != bit_rate_)
        --index;
    return index;
}

bit_rate_stream::Measure mpeg_audio_stream::TakeFormat(ByteSpan frame) {
    const std::optional<AudioFrameHeader> header = ParseAudioFrameHeader(frame);
    if (!header) return {0, audio_status::kTooFewBytes};
    // Refused before any member changes, so the earlier format survives a bad header.
    if (header->bitrate_index > kHighestBitRateIndex || header->sampling_rate == 0)
        return {0, audio_status::kOutOfRange};

    layer_ = header->layer;
    padded_ = header->padding_bit;
    channels_ = header->channels;
    sample_rate_ = header->sampling_rate;
    SetBitRate(AudioBitRate(AudioLayer::II, header->bitrate_index));
    return {AudioFrameLength(AudioLayer::II, bit_rate_, header->sampling_rate, padded_)};
}

bit_rate_stream::Measure mpeg_audio_stream::LocateIn(ByteSpan head) {
    const Measure first_frame = VerifyFrames(head);
    if (first_frame.status == 0 && bit_rate_ == 0) {
        // Free format: only the distance between frames tells the rate.
        frame_size_ = get_bytes_per_frame();
        // With 1000 bytes between frames at 48 kHz, 48000 * 1000 * 8 / 1152 gives 333333. Both
        // members are assigned directly, since Recompute would round the measured 1000 up to 1002.
        bit_rate_ = static_cast<std::uint64_t>(sample_rate_) * frame_size_ * 8 / GetSamplesPerFrame();
    }
    return first_frame;
}

void mpeg_audio_stream::Recompute() {
    // Must come first: the frame size is computed from the duration set here. At 384000 bits per
    // second and 44.1 kHz, 1253.88 bytes become 1254.
    dvd_audio_stream::Recompute();
    frame_size_ = FrameSizeInWhole(kFrameSizeUnit);
    set_bytes_per_frame(frame_size_);
}
