#include "decoders/filters/audio_renderer.h"

#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"

namespace DirectShow {

AudioRenderer::AudioRenderer() : RendererFilter(Classes::kAudioRenderer, u"Audio Input pin (rendered)") {}

Status AudioRenderer::SetVolume(std::int32_t volume) {
    if (volume > kFullVolume || volume < kSilent) return kInvalidArgument;
    volume_ = volume;
    return kOk;
}

Status AudioRenderer::GetVolume(std::int32_t& volume) {
    volume = volume_;
    return kOk;
}

Status AudioRenderer::CheckInputType(const MediaType& type) const {
    if (type.majorType != MediaTypes::kAudio || type.subtype != Subtypes::kPCM ||
        type.formatType != FormatTypes::kWaveFormatEx)
        return kTypeNotAccepted;
    const auto wave = ReadWaveFormatEx(type.format);
    if (!wave || wave->channels == 0 || wave->samplesPerSec == 0 ||
        (wave->bitsPerSample != 8 && wave->bitsPerSample != 16))
        return kTypeNotAccepted;
    return kOk;
}

void AudioRenderer::Render(const MediaSample&) {}

}  // namespace DirectShow
