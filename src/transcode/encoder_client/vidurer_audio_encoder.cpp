/*
 * Feeds a source's PCM blocks to the library's encoder for a preset's audio. The constructor
 * checks the source layout against the encoder's capabilities, neutralizes the video settings,
 * sizes the blocks and works out the audio format. For each pass, Prepare empties the shared
 * buffer, the caller fills it and calls WriteBlock, and FlushAndFinish writes the remainder. Setup
 * failures throw, whereas WriteBlock hands back the library's status for the caller to check.
 */
#include "transcode/encoder_client/vidurer_audio_encoder.h"

#include <algorithm>
#include <cstring>

#include "core/media/frame_sizes.h"
#include "core/util/unicode.h"
#include "transcode/encoder_client/vidurer_preset_utils.h"
#include "transcode/encoder_library/codec_info.h"
#include "transcode/encoder_library/identifiers.h"
#include "transcode/transcode_exceptions.h"

using TranscodeExceptions::EncoderSetupError;

namespace {

constexpr std::uint32_t kFramedInput = 1;
constexpr std::uint32_t kPCMEncoding = 1;
constexpr std::uint32_t kUnknownFormat = 3;
constexpr std::uint32_t kDolbyFormat = 1;
// Standard frame rates and sizes for the video of a preset that is only used for its audio.
constexpr std::uint32_t kNeutralWidth = frame_size::kFullWidth, kNeutralHeight = frame_size::kNTSCHeight;

// Tests a flag bit inside a capability word. Where it is set the word sets no limit, so test it
// before reading the word as a number or a mask.
bool HasAnyValue(std::uint32_t word) { return (word & VidurerEncoder::kAnyValue) != 0; }

// Sizes other than 8, 16 and 24 bits are refused here; they pass only when the capability word
// carries the any-value flag and this is not asked.
bool TakesSampleSize(std::uint32_t mask, std::uint8_t bits) {
    switch (bits) {
        case 8: return (mask & 0x1) != 0;
        case 16: return (mask & 0x2) != 0;
        case 24: return (mask & 0x8) != 0;
        default: return false;
    }
}

}  // namespace

VidurerAudioEncoder::VidurerAudioEncoder(const std::u16string& source_path, const std::u16string& destination,
                                         const VidurerPreset& preset, VEFAudioContext& context)
    : VidurerEncoder(source_path, destination, preset) {
    // Must come first: it sets the channel count and sample size that the block arithmetic below
    // divides by.
    SetupAudioInput(context);
    SilenceVideo();
    if (encoder_->GetNumPassesAudio(pass_count_) != 0) {
        throw EncoderSetupError("Can't query encoder for number of passes");
    }
    bytes_per_sample_ = bits_per_sample_ / 8;
    input_unit_ = 2 * source_channels_ * bytes_per_sample_;
    // Rounds down to whole input units, so that no block splits a sample frame. Six channels of 24
    // bits make a unit of 36 bytes, and 682 units give 24552 of the 24576 bytes.
    block_size_ = kBufferSize / input_unit_ * input_unit_;
    if (source_channels_ == 1) {
        duplicate_mono_ = true;
        // Leaves room for widening in place: 16-bit mono gets blocks of 12288 bytes, which double
        // to exactly 24576.
        block_size_ /= 2;
    }
    DeduceAudioFormat();
}

void VidurerAudioEncoder::SetupAudioInput(VEFAudioContext& context) {
    if (!audio_present_) {
        throw TranscodeExceptions::AudioNotPresent(
            "Attempting to transcode audio with a video-only preset/codec combination");
    }
    source_channels_ = context.Channels();
    bits_per_sample_ = context.BitsPerSample();
    sample_rate_ = context.SampleRate();
    const AudioCaps& caps = audio_caps_;
    if (HasAnyValue(caps.chunk)) {
        // Here 0 stands for no chunk requirement, whereas a plain 0 from the encoder is an error.
        chunk_ = 0;
    } else if ((chunk_ = caps.chunk) == 0) {
        throw EncoderSetupError("Encoder supports no audio chunk size!");
    }
    if (HasAnyValue(caps.channels)) {
        encoder_channels_ = source_channels_;
    } else {
        encoder_channels_ = static_cast<std::uint8_t>(caps.channels);
        const bool mixes_down = (caps.types & 0x1) != 0 || HasAnyValue(caps.types);
        // Passes equal counts, or a larger source when the encoder mixes down. Six channels into
        // two can pass; one channel into two throws.
        if (source_channels_ != caps.channels && !(source_channels_ > caps.channels && mixes_down)) {
            throw TranscodeExceptions::BadNumChannels("Encoder number of channels mismatch");
        }
    }
    if ((caps.encodings & kPCMEncoding) == 0 && !HasAnyValue(caps.encodings)) {
        throw TranscodeExceptions::BadNumChannels("Encoder does not support PCM encoded source.");
    }
    const CountedValues& rates = caps.sample_rates;
    // The clamp keeps the search inside the array when the count exceeds its size, as it may when
    // the count carries the any-value flag.
    const auto listed = rates.values.begin() + std::min<std::uint32_t>(rates.count, rates.values.size());
    if (!HasAnyValue(rates.count) && std::find(rates.values.begin(), listed, sample_rate_) == listed) {
        throw TranscodeExceptions::BadSampleRate("Audio sample rate not supported by encoder");
    }
    if (!HasAnyValue(caps.sample_sizes) && !TakesSampleSize(caps.sample_sizes, bits_per_sample_)) {
        throw TranscodeExceptions::BadSampleSize("Audio sample size mismatch");
    }
    Vidurer::CInputProps& props = *audio_props_;
    if (props.SetAudioSampleSize(bits_per_sample_) != 0)
        throw EncoderSetupError("Error setting audio sample size");
    if (props.SetAudioFrequency(sample_rate_) != 0)
        throw EncoderSetupError("Error setting audio sample rate");
    if (props.SetAudioEncoding(kPCMEncoding) != 0) throw EncoderSetupError("Error setting audio format");
    if (props.SetAudioChannels(encoder_channels_) != 0) {
        throw EncoderSetupError("Error setting number of audio channels");
    }
    if (props.SetAudioInputType(kFramedInput) != 0) throw EncoderSetupError("Error setting audio input type");
    if (chunk_ != 0) {
        if (props.SetAudioChunkSize(chunk_) != 0)
            throw EncoderSetupError("Error setting audio encoder chunk size");
        // Converted only after the encoder has received the original number. From here on it is
        // bytes of source data: 1152 frames of 16-bit stereo become 2 * 2 * 1152 = 4608.
        chunk_ = bits_per_sample_ / 8 * source_channels_ * chunk_;
    }
}

void VidurerAudioEncoder::SilenceVideo() {
    if (!video_present_) return;
    const bool any_size = HasAnyValue(video_caps_.size_count);
    // The first listed size will do, since the video gets a duration of zero frames. The list is
    // not read when the encoder takes any size.
    const FrameSize size = any_size ? FrameSize{kNeutralWidth, kNeutralHeight} : video_caps_.sizes[0];
    Vidurer::CInputProps& props = *video_props_;
    // The height goes before the width in this call.
    if (props.SetVideoFrameSize(size.height, size.width) != 0)
        throw EncoderSetupError("Can't set video frame size.");
    if (props.SetVideoFrameRate(video_caps_.frame_rates[0]) != 0)
        throw EncoderSetupError("Can't set frame rate.");
    if (props.SetVideoDuration(Vidurer::ZentTimeCode::Frames(0)) != 0)
        throw EncoderSetupError("Can't set duration.");
}

void VidurerAudioEncoder::DeduceAudioFormat() {
    Vidurer::IVCodecInfo* codec = nullptr;
    if (encoder_->AcquireCodec(Vidurer::kAudio, &codec) != 0)
        throw EncoderSetupError("Error acquiring codec");
    std::uint32_t id = 0;
    const std::uint32_t status = codec->GetCodecID(id);
    // Released before the status is tested, so that the throw below does not leak the reference.
    codec->Release();
    if (status != 0) throw EncoderSetupError("Error getting codec ID");
    std::uint32_t layer = 0, type = 0, size = sizeof(layer);
    encoder_->GetProperty(Vidurer::component::kAudio, Vidurer::audio_property::kLayer, type, &layer, size);
    audio_format_ = VidurerPresetUtils::AudioFormatFromCodec(id, layer);
    // Throwing here keeps a constructed encoder from ever reporting the unknown format.
    if (audio_format_ == kUnknownFormat)
        throw TranscodeExceptions::CantDeduceAutoFormat("Can't deduce audio format");
    if (audio_format_ == kDolbyFormat) {
        SetProperty(Vidurer::component::kAudio, Vidurer::audio_property::kDolbyByteOrder, 1,
                    "Error setting big-endian Dolby output");
    }
}

void VidurerAudioEncoder::SetDestination(const std::u16string& destination) {
    VidurerEncoder::SetDestination(destination);
}

void VidurerAudioEncoder::Prepare() {
    // Drops bytes left from an earlier pass, which FlushAndFinish would otherwise write into this
    // one.
    buffered_ = 0;
    VidurerEncoder::Prepare();
}

void VidurerAudioEncoder::FlushAndFinish() {
    if (buffered_ > 0) {
        const std::uint32_t bytes = buffered_;
        // Cleared before the write, so that a second call after a failure does not send the same
        // bytes again.
        buffered_ = 0;
        if (WriteBlock(bytes) != 0)
            throw TranscodeExceptions::ErrorWritingSamples("Error writing audio samples");
    }
    VidurerEncoder::Finish();
}

void VidurerAudioEncoder::DuplicateMono(std::uint32_t& bytes) {
    const std::uint32_t samples = bytes / bytes_per_sample_;
    // Runs from the last sample to the first, because sample i moves to position 2i. Going upward,
    // the copy of sample 0 would overwrite sample 1 before it was read. Samples A B become A A B
    // B. The buffer must have room for twice `bytes`.
    for (std::uint32_t i = samples; i-- > 0;) {
        std::uint8_t* sample = buffer_.data() + std::size_t{i} * bytes_per_sample_;
        std::uint8_t* frame = buffer_.data() + std::size_t{i} * 2 * bytes_per_sample_;
        std::memmove(frame + bytes_per_sample_, sample, bytes_per_sample_);
        // For sample 0 the source and target are the same address, which memmove allows and memcpy
        // does not.
        std::memmove(frame, sample, bytes_per_sample_);
    }
    bytes *= 2;
}

std::uint32_t VidurerAudioEncoder::WriteBlock(std::uint32_t bytes) {
    // Widening changes the buffer itself, so mono data must be refilled before the next call. The
    // doubled count stays local; the caller's own count is unchanged.
    if (duplicate_mono_) DuplicateMono(bytes);
    const auto frame = static_cast<std::int32_t>(encoder_channels_ * bytes_per_sample_);
    // Two pointers one sample apart share a stride of one frame, which reads interleaved stereo as
    // two channels. At 16 bits the left samples lie at bytes 0, 4, 8 and the right ones at 2, 6,
    // 10.
    const void* data[] = {buffer_.data(), buffer_.data() + bytes_per_sample_};
    const std::int32_t strides[] = {frame, frame};
    return encoder_->WriteSample(Vidurer::kAudio, stream_index_, data, &bytes, strides,
                                 Vidurer::ZentTimeCode::Frames(0), 0);
}

// Only the audio result is kept: it moves to the destination, and the video file that the encode
// may have left is removed.
void VidurerAudioEncoder::CommitOutputs(const std::string& video_file, const std::string& audio_file) {
    MoveOnto(audio_file, unicode::ConvertWideToByte(destination_));
    DeleteIfPresent(video_file);
}
