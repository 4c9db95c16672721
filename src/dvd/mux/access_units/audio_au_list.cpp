/*
 * Derives the times of audio frames from their index on a grid whose step is the frame duration,
 * instead of storing them per frame. AudioAUList48K keeps one size for the whole list, while
 * MP2AUList44K keeps one for each frame. The grids count in audio ticks and StateAt converts to
 * Ticks on each call, so rounding does not add up along the track.
 */
#include "dvd/mux/access_units/audio_au_list.h"

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"

namespace {

constexpr AudioTicks SamplesAt48kHz(int samples) { return samples * kAudioTicksPerSecond / 48'000; }

AudioTicks FrameDurationOf(TrackType type) {
    // At 48 kHz, 1536 samples last 32 ms, 1152 last 24 ms and 512 about 10.67 ms.
    switch (type) {
        case TrackType::AC3: return SamplesAt48kHz(1536);
        case TrackType::MPA: return SamplesAt48kHz(1152);
        case TrackType::DTS: return SamplesAt48kHz(512);
        default: QK_X::Throw(msg::kUnknownAudioType);
    }
}

Ticks CutTo90kHz(AudioTicks time) {
    return RoundDownToMultiple(time, kTicksPer90kHz * kAudioTicksPerTick) / kAudioTicksPerTick;
}

}  // namespace

AudioAUList48K::AudioAUList48K(TrackType type) : AUList(type), grid_(FrameDurationOf(type)) {}

AudioAUList48K::AudioAUList48K(const PCMCodingMode& mode)
    : AUList(mode.GetType(), mode), grid_(static_cast<AudioTicks>(mode.GetAUDuration())) {
    SetFixedSize(mode.GetAUBytes());
}

AUList::State AudioAUList48K::StateAt(std::uint32_t index) const {
    const AudioTicks time = grid_.TimeAt(index);
    const Ticks pts = time / kAudioTicksPerTick;
    // The duration is the difference of two truncated times, so a frame ends exactly where the
    // next begins. With a step of 2.5 ticks, frames would start at 0, 2 and 5, and the first two
    // would last 2 and 3.
    return {.pts = pts,
            .dts = CutTo90kHz(time),
            .duration = (time + grid_.GetStep()) / kAudioTicksPerTick - pts,
            .size = GetFixedSize()};
}

void AudioAUList48K::AddAU(const AudioAURecord& record) {
    grid_.AddGridPoint(record.time);
    // The first frame sets the size for the whole list, replacing one taken from a PCM mode.
    if (GetCount() == 0) SetFixedSize(record.size);
    if (record.size != GetFixedSize()) QK_X::Throw(msg::kAudioFrameSizeChanged);
    CountAU(record.size);
}

AUList::State MP2AUList44K::StateAt(std::uint32_t index) const {
    const AudioTicks time = grid_.TimeAt(index);
    const Ticks pts = CutTo90kHz(time);
    return {
        .pts = pts, .dts = pts, .duration = CutTo90kHz(time + kFrameDuration) - pts, .size = sizes_[index]};
}

void MP2AUList44K::AddAU(const MP2AURecord& record) {
    grid_.AddGridPointFill(record.time);
    // The fixed size stays 0 in this list, which makes AUPosition step through the frames one by
    // one.
    sizes_.push_back(static_cast<std::uint16_t>(record.size));
    CountAU(record.size);
}
