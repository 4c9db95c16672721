#pragma once

#include <atomic>

#include "decoders/graph/presentation_facets.h"
#include "decoders/graph/renderer_filter.h"

namespace DirectShow {

/// Takes PCM sound on the stream's time. There is no sound output: what it takes is discarded.
class AudioRenderer : public RendererFilter, public IBasicAudio {
public:
    static constexpr std::int32_t kFullVolume = 0;
    static constexpr std::int32_t kSilent = -10'000;

    AudioRenderer();

    Status SetVolume(std::int32_t volume) override;
    Status GetVolume(std::int32_t& volume) override;

protected:
    Status CheckInputType(const MediaType& type) const override;
    void Render(const MediaSample& sample) override;

private:
    std::atomic<std::int32_t> volume_ = kFullVolume;
};

}  // namespace DirectShow
