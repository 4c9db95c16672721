/*
 * Checks what a caller announces about the pictures or samples it will write, and stores what it
 * accepts in a state shared with the encoder. A setter first tests the medium and answers
 * kWrongState for the other one's, then tests the value where it is restricted. It stores only
 * after that, so a refused call leaves the earlier value standing. The setters don't depend on
 * each other and may come in any order.
 */
#include "transcode/encoder_library/input_props.h"

#include "transcode/encoder_library/identifiers.h"
#include "transcode/encoder_library/status.h"

namespace Vidurer {
namespace {

// The one input type of either medium: frames of pictures, or blocks of interleaved samples.
constexpr std::uint32_t kFramedInput = 1;
constexpr std::uint32_t kPCMEncoding = 1;
constexpr std::uint32_t kHighestSampleRate = 192'000;

}  // namespace

// The limits are a copy, fixed for this object's life, while the state is shared. `state` must not
// be null: the setters and getters use it unchecked.
CInputProps::CInputProps(std::uint32_t media_type, Limits limits, std::shared_ptr<State> state)
    : media_type_(media_type), limits_(limits), state_(std::move(state)) {}

// Any media type other than kVideo counts as audio.
bool CInputProps::IsVideo() const { return media_type_ == kVideo; }

std::uint32_t CInputProps::SetVideoInputType(std::uint32_t type) {
    if (!IsVideo()) return kWrongState;
    if (type != kFramedInput) return kUnsupported;
    state_->video.input_type = type;
    return kOk;
}

std::uint32_t CInputProps::SetColorSpace(std::uint32_t color_space) {
    if (!IsVideo()) return kWrongState;
    if (color_space != caps::kColorBGR24 && color_space != caps::kColorBGRA32 &&
        color_space != caps::kColorI420)
        return kUnsupported;
    state_->video.color_space = color_space;
    return kOk;
}

std::uint32_t CInputProps::SetVideoFrameRate(float rate) {
    if (!IsVideo()) return kWrongState;
    // Both ends are allowed. The test is negated so that a NaN, for which both comparisons are
    // false, is refused too.
    if (!(rate >= limits_.lowest_rate && rate <= limits_.highest_rate)) return kBadArgument;
    state_->video.frame_rate = rate;
    return kOk;
}

std::uint32_t CInputProps::SetVideoFrameSize(std::uint32_t height, std::uint32_t width) {
    if (!IsVideo()) return kWrongState;
    // Height comes first: with limits of width 720 and height 576, only (576, 720) passes.
    if (height != limits_.height || width != limits_.width) return kBadArgument;
    state_->video.height = height;
    state_->video.width = width;
    return kOk;
}

std::uint32_t CInputProps::SetVideoTopFieldFirst(bool top_field_first) {
    if (!IsVideo()) return kWrongState;
    state_->video.top_field_first = top_field_first;
    return kOk;
}

std::uint32_t CInputProps::SetVideoDuration(const ZentTimeCode& duration) {
    if (!IsVideo()) return kWrongState;
    // Other kinds of time code are refused, not converted, so the stored value is always a number
    // of pictures.
    if (duration.kind != ZentTimeCode::kFrameCount) return kUnsupported;
    state_->video.duration = duration.value;
    return kOk;
}

std::uint32_t CInputProps::SetAudioSampleSize(std::uint32_t bits) {
    if (IsVideo()) return kWrongState;
    if (bits != 16) return kUnsupported;
    state_->audio.sample_size = bits;
    return kOk;
}

std::uint32_t CInputProps::SetAudioFrequency(std::uint32_t frequency) {
    if (IsVideo()) return kWrongState;
    if (frequency == 0 || frequency > kHighestSampleRate) return kBadArgument;
    state_->audio.frequency = frequency;
    return kOk;
}

std::uint32_t CInputProps::SetAudioEncoding(std::uint32_t encoding) {
    if (IsVideo()) return kWrongState;
    if (encoding != kPCMEncoding) return kUnsupported;
    state_->audio.encoding = encoding;
    return kOk;
}

std::uint32_t CInputProps::SetAudioChannels(std::uint32_t channels) {
    if (IsVideo()) return kWrongState;
    if (channels != 2) return kUnsupported;
    state_->audio.channels = channels;
    return kOk;
}

std::uint32_t CInputProps::SetAudioInputType(std::uint32_t type) {
    if (IsVideo()) return kWrongState;
    if (type != kFramedInput) return kUnsupported;
    state_->audio.input_type = type;
    return kOk;
}

std::uint32_t CInputProps::SetAudioChunkSize(std::uint32_t frames) {
    if (IsVideo()) return kWrongState;
    state_->audio.chunk_size = frames;
    return kOk;
}

std::uint32_t CInputProps::SetAudioDuration(const ZentTimeCode& duration) {
    if (IsVideo()) return kWrongState;
    // Counts sample frames, not single samples: one second at 48,000 Hz is 48,000, though two
    // channels make 96,000 samples.
    if (duration.kind != ZentTimeCode::kFrameCount) return kUnsupported;
    state_->audio.duration = duration.value;
    return kOk;
}

}  // namespace Vidurer
