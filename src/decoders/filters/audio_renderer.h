#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "decoders/graph/format_block.h"
#include "decoders/graph/presentation_facets.h"
#include "decoders/graph/renderer_filter.h"

namespace DirectShow {

/// Where the sound that audio renderers play goes. There is no sound device: the sound is discarded unless
/// the host sets a sink for the process, which then hears all that every renderer plays, each piece once its
/// time on the clock has come (at once in a graph without a clock). Called on the renderers' streaming
/// threads.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    /// PCM in `format`, whose first sample plays at `start` of its stream's time (100 ns units).
    virtual void Take(const WaveFormatEx& format, ReferenceTime start, std::span<const std::uint8_t> pcm) = 0;
};

/// Replaces the process's sink; null discards the sound again.
void SetSoundSink(std::shared_ptr<SoundSink> sink);

/// Plays PCM sound on the stream's time into the process's `SoundSink`. As a sound device does, it takes
/// the sound up to a second ahead into a buffer, and what has not played when it stops is lost.
class AudioRenderer : public RendererFilter, public IBasicAudio {
public:
    static constexpr std::int32_t kFullVolume = 0;
    static constexpr std::int32_t kSilent = -10'000;

    AudioRenderer();

    Status Stop() override;

    Status SetVolume(std::int32_t volume) override;
    Status GetVolume(std::int32_t& volume) override;

protected:
    Status CheckInputType(const MediaType& type) const override;
    void InputConnected(const MediaType& type) override;
    void Render(MediaSample& sample) override;
    void RenderEndOfStream() override;
    ReferenceTime TakesAhead() const override;

private:
    struct Buffered {
        ReferenceTime start = 0;
        ReferenceTime due = 0;  ///< On the graph's clock.
        std::vector<std::uint8_t> pcm;
    };

    /// Hands on what has played by the clock's time, or all that is buffered.
    void Play(bool all);

    std::atomic<std::int32_t> volume_ = kFullVolume;
    WaveFormatEx format_;  ///< Of the connected input; read on the streaming thread only after connecting.
    std::mutex buffer_mutex_;
    std::deque<Buffered> buffer_;
};

}  // namespace DirectShow
