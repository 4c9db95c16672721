/*
 * Buffers PCM until its time on the graph's clock comes, then hands it to one sink shared by the
 * whole process. No timer drives this: Render stores each piece and then calls Play, which passes
 * on whatever is due by then, and the end of the stream flushes the rest. The buffer has its own
 * mutex and the sink another, and neither is held while the sink is called.
 */
#include "decoders/filters/audio_renderer.h"

#include <mutex>
#include <utility>

#include "decoders/graph/filter_graph.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {
namespace {

// More than the sound of a multiplexed stream leads its pictures by in the file: in a DVD's stream no more
// than the time that the decoder's video buffer holds.
constexpr ReferenceTime kBufferedSound = kUnitsPerSecond;

// The mutex guards the pointer alone, not the calls made on the sink.
struct ProcessSink {
    std::mutex mutex;
    std::shared_ptr<SoundSink> sink;
};

ProcessSink& TheSink() {
    static ProcessSink sink;
    return sink;
}

// Returns a copy of the pointer, so the sink stays alive for a caller that still uses it while
// SetSoundSink puts another in its place.
std::shared_ptr<SoundSink> CurrentSink() {
    ProcessSink& process = TheSink();
    const std::lock_guard lock(process.mutex);
    return process.sink;
}

}  // namespace

void SetSoundSink(std::shared_ptr<SoundSink> sink) {
    ProcessSink& process = TheSink();
    const std::lock_guard lock(process.mutex);
    process.sink = std::move(sink);
}

AudioRenderer::AudioRenderer() : RendererFilter(Classes::kAudioRenderer, u"Audio Input pin (rendered)") {}

Status AudioRenderer::SetVolume(std::int32_t volume) {
    // Both bounds are accepted, and a refused value leaves the earlier volume in place.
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

void AudioRenderer::InputConnected(const MediaType& type) {
    if (const auto wave = ReadWaveFormatEx(type.format)) format_ = *wave;
}

ReferenceTime AudioRenderer::TakesAhead() const { return kBufferedSound; }

Status AudioRenderer::Stop() {
    // Once stopped it renders nothing more, so that nothing of this run can come after the clearing.
    const Status stopped = RendererFilter::Stop();
    const std::lock_guard lock(buffer_mutex_);
    buffer_.clear();
    return stopped;
}

void AudioRenderer::Render(MediaSample& sample) {
    if (!CurrentSink()) return;  // Nobody hears it.
    FilterGraph* graph = Graph();
    Buffered taken{.start = sample.HasTime() ? sample.GetStart() : 0};
    // When this is false, the due time is not consulted, because Play(true) below empties the
    // whole buffer, earlier pieces included, in their order.
    const bool timed =
        sample.HasTime() && graph != nullptr && graph->PresentationTime(taken.start, taken.due);
    const auto pcm = sample.Data();
    taken.pcm.assign(pcm.begin(), pcm.end());
    {
        const std::lock_guard lock(buffer_mutex_);
        buffer_.push_back(std::move(taken));
    }
    Play(!timed);
}

void AudioRenderer::RenderEndOfStream() { Play(true); }

// Takes pieces from the front and stops at the first that is not yet due, so order is kept. With
// pieces due at 10, 20 and 30 and the clock at 20, the first two go and the third waits for a
// later call.
void AudioRenderer::Play(bool all) {
    ReferenceTime now = 0;
    if (!all) {
        std::shared_ptr<ReferenceClock> clock;
        FilterGraph* graph = Graph();
        all = graph == nullptr || Failed(graph->GetSyncSource(clock)) || clock == nullptr;
        if (clock) now = clock->Now();
    }
    // Due pieces are moved out under the lock and handed over after it, so a slow sink does not
    // hold up Stop.
    std::deque<Buffered> played;
    {
        const std::lock_guard lock(buffer_mutex_);
        while (!buffer_.empty() && (all || buffer_.front().due <= now)) {
            played.push_back(std::move(buffer_.front()));
            buffer_.pop_front();
        }
    }
    const std::shared_ptr<SoundSink> sink = CurrentSink();
    if (!sink) return;
    for (const Buffered& piece : played) sink->Take(format_, piece.start, piece.pcm);
}

}  // namespace DirectShow
