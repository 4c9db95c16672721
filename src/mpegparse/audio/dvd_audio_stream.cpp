/*
 * Keeps the frame grid of an audio stream in step with its format, and supplies the whole format
 * logic for linear PCM. Setters that change the format store a value and then call the virtual
 * Recompute, which derives the frame duration and, for PCM, the bytes per frame. PCM has no header
 * to read, so its setters refuse bad values before storing them.
 */
#include "mpegparse/audio/dvd_audio_stream.h"

#include <cmath>

#include "platform/media/audio_formats.h"

namespace {

constexpr double kLowestUsableRate = 0.1;

struct PCMResolution {
    std::uint32_t bits;
    AudioFormatCode at_base_rate;
    AudioFormatCode at_double_rate;
};

constexpr PCMResolution kPCMResolutions[] = {
    {16, AudioFormatCode::PCM48k16, AudioFormatCode::PCM96k16},
    {20, AudioFormatCode::PCM48k20, AudioFormatCode::PCM96k20},
    {24, AudioFormatCode::PCM48k24, AudioFormatCode::PCM96k24},
};

// Null for a depth other than 16, 20 or 24. SetBits relies on that to refuse a value.
const PCMResolution* FindResolution(std::uint32_t bits) {
    for (const PCMResolution& resolution : kPCMResolutions) {
        if (resolution.bits == bits) return &resolution;
    }
    return nullptr;
}

}  // namespace

std::int32_t dvd_audio_stream::SetSampleRate(double rate) {
    sample_rate_ = rate;
    Recompute();
    return 0;
}

std::int32_t dvd_audio_stream::SetTimeStampMode(TimecodeMode mode) {
    time_stamp_mode_ = mode;
    return 0;
}

void dvd_audio_stream::Recompute() {
    // A rate below 0.1, zero included, is replaced for this division only; sample_rate_ keeps what
    // was set.
    set_frame_duration(GetSamplesPerFrame() /
                       (sample_rate_ < kLowestUsableRate ? kDVDSamplingRate : sample_rate_));
}

pcm_stream::pcm_stream(rt_stream* source, std::uint64_t first_frame_position) : dvd_audio_stream(source) {
    set_byte_origin(first_frame_position);
    // The base constructor cannot reach this class's override, so the grid is first laid out here.
    Recompute();
}

std::int32_t pcm_stream::SetBits(std::uint32_t bits) {
    // GetFormatCode dereferences the lookup of bits_ without a check, so an unlisted depth must
    // never be stored.
    if (!FindResolution(bits)) return audio_status::kOutOfRange;
    bits_ = bits;
    Recompute();
    return 0;
}

std::int32_t pcm_stream::SetChannels(std::uint32_t channels) {
    if (channels < 1 || channels > lpcm::kMostChannels) return audio_status::kOutOfRange;
    channels_ = channels;
    Recompute();
    return 0;
}

AudioFormatCode pcm_stream::GetFormatCode() const {
    // The rates are compared exactly: 44100 Hz, for one, gives None.
    if (sample_rate_ == kDVDSamplingRate) return FindResolution(bits_)->at_base_rate;
    return sample_rate_ == lpcm::kDoubleSamplingRate ? FindResolution(bits_)->at_double_rate
                                                     : AudioFormatCode::None;
}

bool pcm_stream::IsCompatible(const dvd_audio_stream& other) const {
    // Two streams at different unlisted rates share the code None, so the rate itself is compared
    // too.
    return dvd_audio_stream::IsCompatible(other) && channels_ == other.GetChannels() &&
           sample_rate_ == other.GetSampleRate() && bits_ == other.GetBits();
}

std::uint32_t pcm_stream::GetBitRate() const {
    return static_cast<std::uint32_t>(std::llround(sample_rate_)) * channels_ * bits_;
}

std::uint32_t pcm_stream::GetSamplesPerFrame() const {
    // Twice the samples at the double rate, so that a frame lasts as long as at the base rate.
    return sample_rate_ == lpcm::kDoubleSamplingRate ? 2 * lpcm::kSamplesPerFrame : lpcm::kSamplesPerFrame;
}

void pcm_stream::Recompute() {
    dvd_audio_stream::Recompute();
    // Multiplies before dividing: a stereo pair of 20-bit samples takes 40 / 8 = 5 bytes, whereas
    // 20 / 8 taken first would drop half a byte from each sample.
    set_bytes_per_frame(GetSamplesPerFrame() * channels_ * bits_ / 8);
}
