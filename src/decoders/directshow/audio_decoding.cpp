#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/directshow/directshow_decoder.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/sound/wave_sink.h"

// Decoding the sound of a medium to PCM: the graph loses its video branch and its audio renderer, the
// sound goes through the ACM wrapper, which converts it to the wanted format, into the engine's own sink,
// and the graph runs without a clock while the caller's thread watches for progress, a stall and the end.

using namespace DirectShow;

namespace {

constexpr std::u16string_view kACMWrapperName = u"ACM Wrapper";
/// The sound before a range that is decoded too, so that a decoder that needs to run in has done so.
constexpr double kRunIn = 1.0;
/// A range's end that the sink takes for none.
constexpr double kNoRangeEnd = 0.0;
/// The longest wait for the next sample, after which progress and a cancel are looked at again.
constexpr std::uint32_t kWaitMilliseconds = 10;
/// The time without anything arriving after which the decoding is taken to have stalled.
constexpr std::chrono::seconds kStallTime{10};

void ThrowMissing() { ThrowGraphError(kRequiredMissing); }

/// Stops the graph on every way out of a run, so that no streaming thread writes on once the caller's
/// writer or buffer is gone.
class StopOnExit {
public:
    StopOnExit(IMediaControl& control, DidedWaveFilter& sink) : control_(control), sink_(sink) {}
    StopOnExit(const StopOnExit&) = delete;
    StopOnExit& operator=(const StopOnExit&) = delete;
    ~StopOnExit() {
        control_.Stop();
        sink_.SetSampleCallback({});
    }

private:
    IMediaControl& control_;
    DidedWaveFilter& sink_;
};

/// Takes the graph's events, waiting at most `milliseconds` for the first; true when the graph completed.
bool TakeCompletion(IMediaEvent& events, std::uint32_t milliseconds) {
    std::int32_t code = 0;
    std::intptr_t first = 0;
    std::intptr_t second = 0;
    bool completed = false;
    while (!completed && Succeeded(events.GetEvent(code, first, second, milliseconds))) {
        events.FreeEventParams(code, first, second);
        completed = code == EventCodes::kComplete;
        milliseconds = 0;
    }
    return completed;
}

void DiscardEvents(IMediaEvent& events) {
    std::int32_t code = 0;
    std::intptr_t first = 0;
    std::intptr_t second = 0;
    while (Succeeded(events.GetEvent(code, first, second, 0))) events.FreeEventParams(code, first, second);
}

}  // namespace

Status DirectShowDecoder::DecodeAllAudio(std::uint8_t channels, std::uint32_t sample_rate,
                                         std::uint8_t bits_per_sample, const AudioWriter& write,
                                         const ProgressCallback& progress, const Tickler* tickler) {
    const std::shared_ptr<FilterGraph> graph = graph_ ? graph_ : std::make_shared<FilterGraph>();
    DidedWaveAdapter adapter;
    PrepareAudioSink(channels, sample_rate, bits_per_sample, *graph, adapter);
    adapter.SetSampleCallback(write);
    // The container's length ends where its last time stamp does, which may lie before the last sound, as
    // in a program stream whose last small pictures share a packet that only the first of them stamps.
    double length = 0.0;
    ThrowIfFailed(static_cast<IMediaPosition&>(*graph).GetStopTime(length));
    RunAudioDecodeGraph(*graph, adapter, progress, 0.0, length, tickler, SoundEnd::OwnCount);
    return kOk;
}

Status DirectShowDecoder::DecodeAudio(std::uint8_t channels, std::uint32_t sample_rate,
                                      std::uint8_t bits_per_sample, double start, double end,
                                      const AudioWriter& write, const ProgressCallback& progress,
                                      const Tickler* tickler) {
    return DirectShowDecoding::AnswerGraphErrors([&] {
        const std::shared_ptr<FilterGraph> graph = graph_ ? graph_ : std::make_shared<FilterGraph>();
        DidedWaveAdapter adapter;
        PrepareAudioSink(channels, sample_rate, bits_per_sample, *graph, adapter);
        adapter.SetSampleCallback(write);
        RunAudioDecodeGraph(*graph, adapter, progress, start, end, tickler);
        return kOk;
    });
}

void DirectShowDecoder::PrepareAudioSink(std::uint8_t channels, std::uint32_t sample_rate,
                                         std::uint8_t bits_per_sample, FilterGraph& graph,
                                         DidedWaveAdapter& adapter) {
    WaveFormatEx format;
    format.formatTag = WaveFormatEx::kTagPCM;
    format.channels = channels;
    format.samplesPerSec = sample_rate;
    format.bitsPerSample = bits_per_sample;
    adapter.SetWaveFormat(format);
    InsertAudioSink(graph, adapter.GetFilter());
}

namespace {

// The sink of an earlier range stands where the renderer stood: the sound comes from the pin that feeds its
// converter, and the two go, so that one loaded graph gives range after range.
Pin* TakeEarlierSink(FilterGraph& graph) {
    const std::shared_ptr<Filter> converter = graph.FindFilterByName(kACMWrapperName);
    if (!converter) return nullptr;
    Pin* input = nullptr;
    Pin* output = nullptr;
    DirectShowUtils::GetFilterPins(converter.get(), input, output);
    Pin* source_pin = input ? input->ConnectedTo() : nullptr;
    if (source_pin == nullptr) return nullptr;
    if (Pin* sink_input = output ? output->ConnectedTo() : nullptr)
        graph.RemoveFilter(sink_input->GetFilter());
    graph.RemoveFilter(*converter);
    return source_pin;
}

}  // namespace

void DirectShowDecoder::InsertAudioSink(FilterGraph& graph, const std::shared_ptr<Filter>& sink) {
    std::shared_ptr<Filter> source;
    const bool loaded = DirectShowUtils::FindFileSource(graph, source);
    Pin* earlier_source = loaded && !timeline_ ? TakeEarlierSink(graph) : nullptr;
    // A loaded graph plays its sound through a renderer; a graph made for this decoding has none yet.
    if ((loaded || timeline_) && !earlier_source && graph.BasicAudio() == nullptr) ThrowMissing();

    if (std::shared_ptr<Filter> renderer;
        DirectShowUtils::FindVideoWindow(graph, renderer) && DirectShowUtils::IsFilterConnected(renderer))
        DirectShowUtils::RemoveUpstreamChain(graph, *renderer, nullptr, true);

    Pin* source_pin = earlier_source;
    if (earlier_source) {
        // Taken over from the earlier range.
    } else if (timeline_) {
        std::shared_ptr<Filter> renderer;
        if (!DirectShowUtils::FindBasicAudio(graph, renderer)) ThrowMissing();
        source_pin = audio_group_pin_;
        graph.RemoveFilter(*renderer);
        if (source_pin == nullptr) ThrowMissing();
    } else if (!loaded) {
        ThrowIfFailed(graph.AddSourceFilter(video_path_, {}, source));
        source_pin = DirectShowUtils::GetOutputPin(*source, 0);
        if (source_pin == nullptr) ThrowMissing();
    } else {
        std::shared_ptr<Filter> renderer;
        if (!DirectShowUtils::FindBasicAudio(graph, renderer)) ThrowMissing();
        Pin* renderer_input = DirectShowUtils::GetInputPin(*renderer, 0);
        if (renderer_input == nullptr) ThrowMissing();
        const auto pins = source->Pins();
        if (std::none_of(pins.begin(), pins.end(), [](const Pin* pin) { return pin->IsConnected(); }))
            ThrowMissing();
        source_pin = renderer_input->ConnectedTo();
        if (source_pin == nullptr) ThrowGraphError(kNotConnected);
        graph.RemoveFilter(*renderer);
    }

    ThrowIfFailed(graph.AddFilter(sink, {}));
    Pin* sink_input = DirectShowUtils::GetInputPin(*sink, 0);
    if (sink_input == nullptr) ThrowMissing();

    std::shared_ptr<Filter> converter;
    const Status created = graph.Catalog().Create(Classes::kACMWrapper, converter);
    ThrowIfFailed(converter ? graph.AddFilter(converter, kACMWrapperName)
                            : (Failed(created) ? created : kFail));
    Pin* converter_input = nullptr;
    Pin* converter_output = nullptr;
    DirectShowUtils::GetFilterPins(converter.get(), converter_input, converter_output);
    if (converter_input == nullptr || converter_output == nullptr) return;
    ThrowIfFailed(graph.Connect(*source_pin, *converter_input));
    ThrowIfFailed(graph.ConnectDirect(*converter_output, *sink_input));
}

void DirectShowDecoder::SetPlayRange(FilterGraph& graph, double start, double stop) {
    IMediaPosition& position = graph;
    ThrowIfFailed(position.SetStopTime(stop));
    ThrowIfFailed(position.SetCurrentPosition(start));
}

void DirectShowDecoder::RunAudioDecodeGraph(FilterGraph& graph, DidedWaveAdapter& adapter,
                                            const ProgressCallback& progress, double start, double end,
                                            const Tickler* tickler, SoundEnd ending) {
    DidedWaveFilter& sink = *adapter.GetFilter();
    IMediaFilter& media_filter = graph;
    media_filter.SetSyncSource(nullptr);

    // The graph plays from a little before the range (rather than from the beginning, which would make
    // the decoding of many ranges quadratic) until the sink has passed the range's end; the sink cuts by
    // absolute time, so the bytes are those of an uncut decoding. It is given no stop: where the source's
    // clock jumps, as where two recordings were joined, the sound after the jump lies beyond the range's
    // end in the source's own time, and the sink takes it on from where the sound before it ends.
    // Positions are set while stopped, so that what the paused graph takes first is already the range's.
    IMediaControl& control = graph;
    StopOnExit stopper(control, sink);
    control.Stop();
    IMediaEvent& events = graph;
    // An earlier range of the same graph may have left its end unread, which would end this one at once.
    DiscardEvents(events);
    const double play_from = std::max(0.0, start - kRunIn);
    SetPlayRange(graph, play_from, kNoStopTime);
    adapter.SetStreamTime(play_from);
    const bool to_the_sounds_end = ending == SoundEnd::OwnCount;
    adapter.SetRange(start, to_the_sounds_end ? kNoRangeEnd : end, end);
    control.Pause();
    control.Run();

    const double total = std::trunc(end);
    double last = -1.0;
    auto last_arrival = std::chrono::steady_clock::now();
    for (;;) {
        if (TakeCompletion(events, 0)) break;
        // The writer's failure ends the decoding at once, and leaves it on this thread.
        if (sink.HasFailed()) break;
        double position = 0.0;
        adapter.GetStreamTime(position);
        if (progress && !progress(tickler, std::trunc(std::min(position, end)), total)) break;
        if (position > end && !to_the_sounds_end) break;
        const auto now = std::chrono::steady_clock::now();
        if (position > last) {
            last = position;
            last_arrival = now;
        } else if (now - last_arrival > kStallTime) {
            if (end - position > 1.0) QK_X::ThrowDVDErr(msg::kAudioDecodeStalledCode);
            break;
        }
        // The sink wakes this thread with every sample, with the stream's end and with the writer's failure.
        // Woken with no new sound, the stream has ended: the graph's completion follows from the thread
        // that ended it, and is waited for rather than looked for again.
        if (sink.WaitForProgress(kWaitMilliseconds) && !sink.HasFailed() &&
            sink.GetStreamTime() <= position && TakeCompletion(events, kWaitMilliseconds))
            break;
    }
    if (sink.HasFailed()) {
        control.Stop();
        sink.RethrowFailure();
    }
    if (progress) progress(tickler, total, total);
}
