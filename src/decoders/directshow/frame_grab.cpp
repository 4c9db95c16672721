#include <chrono>

#include "core/os/locks.h"
#include "core/util/scope_exit.h"
#include "decoders/directshow/directshow_decoder.h"
#include "decoders/directshow/ds_window.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/grabber_facets.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/sample_grabber_support.h"
#include "platform/clock.h"

// Taking one frame of the loaded medium: a grabber in the video path hands each decoded picture to the
// frame callback, which copies it into the caller's buffer while the graph runs, until it has the frames
// wanted. Past the end of the medium nothing comes at the time asked, so the grab backs off a second at a
// time and keeps the last frame before the end.

using namespace DirectShow;
using DirectShowDecoding::AnswerGraphErrors;

namespace {

// Each wait of a grab for its frame or the end of the stream; then the graph is restarted at the frame.
constexpr std::uint64_t kGrabWaitMilliseconds = 2000;
constexpr int kGrabAttempts = 3;
// Backing off from the end: a second further and 30 frames more each round.
constexpr int kBackOffRounds = 10;
constexpr std::int32_t kBackOffFrames = 30;
constexpr int kStartRounds = 25;

std::uint64_t NowMilliseconds() { return platform::MonotonicMicroseconds() / 1000; }

void GrabberCallback(std::intptr_t context, double time, std::uint8_t* bytes, std::int32_t length) {
    DirectShowDecoder::FrameCallback(reinterpret_cast<DirectShowDecoder*>(context), time, bytes, length);
}

/// Takes every pending event; true when one says that no more frames will come.
bool DrainEvents(IMediaEvent& events) {
    bool ended = false;
    std::int32_t code = 0;
    std::intptr_t first = 0;
    std::intptr_t second = 0;
    while (events.GetEvent(code, first, second, 0) == kOk) {
        // A stream stopped on a failure delivers no more than a completed one.
        if (code == EventCodes::kComplete || code == EventCodes::kErrorAbort ||
            code == EventCodes::kStreamErrorStopped)
            ended = true;
        events.FreeEventParams(code, first, second);
    }
    return ended;
}

/// The sample grabber in the graph's video path, put there if it is not yet; null where it cannot connect.
std::shared_ptr<Filter> VideoPathGrabber(FilterGraph& graph) {
    std::shared_ptr<Filter> grabber;
    if (!DirectShowUtils::FindSampleGrabber(graph, grabber)) {
        // Connections change only in a stopped graph.
        graph.Stop();
        DirectShowUtils::AddSampleGrabber(graph, grabber);
        DirectShowUtils::InsertSampleGrabber(graph, *grabber);
        DirectShowUtils::FindSampleGrabber(graph, grabber);
    }
    return DirectShowUtils::IsFilterConnected(grabber) ? grabber : nullptr;
}

/// The bitmap header of the frames that the grabber passes, as RGB.
Status ReadGrabbedFormat(ISampleGrabber& grabber, BitmapInfoHeader& header) {
    MediaType type;
    if (const Status status = grabber.GetConnectedMediaType(type); Failed(status)) return status;
    // A format with no bitmap header at a known place gives no frame that a caller could read.
    const auto offset = BitmapHeaderOffset(type);
    if (!offset) return DirectShowDecoder::kFailed;
    WriteU32(type.format, *offset + 16, BitmapInfoHeader::kCompressionRGB);
    const auto read = ReadBitmapInfoHeader(std::span(type.format).subspan(*offset));
    if (!read) return DirectShowDecoder::kFailed;
    header = *read;
    return kOk;
}

/// The bytes of a frame as the grab hands it over: its bitmap header, then its picture.
std::size_t FrameBytes(const BitmapInfoHeader& header) {
    return DirectShowDecoding::HeaderBytes(header) + DirectShowDecoding::ImageBytes(header);
}

}  // namespace

std::int32_t DirectShowDecoder::GetCurrentImage(double seconds, std::int32_t& size,
                                                std::span<std::uint8_t> buffer) {
    return AnswerGraphErrors([&] { return GrabFrame(seconds, size, buffer); });
}

std::int32_t DirectShowDecoder::GrabFrame(double seconds, std::int32_t& size,
                                          std::span<std::uint8_t> buffer) {
    // One grab at a time in the process, whatever decoder it is of.
    static std::int32_t grab_lock_word = 0;
    WinSpinLock grab_lock(&grab_lock_word);
    if (!graph_) return kFailed;

    const std::shared_ptr<Filter> grabber_filter = VideoPathGrabber(*graph_);
    if (!grabber_filter) return kFailed;
    ISampleGrabber& grabber = Required(dynamic_cast<ISampleGrabber*>(grabber_filter.get()));
    BitmapInfoHeader header;
    if (const Status status = ReadGrabbedFormat(grabber, header); Failed(status)) return status;

    // An empty buffer asks for the size of the frame, and moves to the time.
    if (buffer.empty()) {
        size = static_cast<std::int32_t>(FrameBytes(header));
        if (seconds >= 0.0) graph_->SetCurrentPosition(seconds);
        return 1;
    }
    if (buffer.size() < FrameBytes(header)) return kFailed;
    return TakeFrame(grabber, header, buffer, StopAtGrabPosition(seconds));
}

double DirectShowDecoder::StopAtGrabPosition(double seconds) {
    FilterGraph& graph = *graph_;
    double position = seconds;
    if (position < 0.0) graph.GetCurrentPosition(position);
    if (duration_ == 0.0) ReadLength();
    requested_position_ = position;
    // The grab takes the graph over from whatever state it is in, from a standstill.
    graph.Stop();
    graph.SetCurrentPosition(position);
    return position;
}

/// The connection that fed the audio renderer, taken apart; both null where there was none.
struct DirectShowDecoder::DetachedAudio {
    Pin* input = nullptr;
    Pin* upstream = nullptr;
};

DirectShowDecoder::DetachedAudio DirectShowDecoder::SilenceForGrab() {
    FilterGraph& graph = *graph_;
    // The sound of a timeline comes back after the grab; that of a file stays off.
    if (!timeline_) {
        StripAudioRenderer(graph, false);
        return {};
    }
    std::shared_ptr<Filter> renderer;
    if (!DirectShowUtils::FindBasicAudio(graph, renderer)) return {};
    Pin* input = DirectShowUtils::GetInputPin(*renderer, 0);
    Pin* upstream = input ? input->ConnectedTo() : nullptr;
    if (!upstream) return {};
    graph.Disconnect(*input);
    graph.Disconnect(*upstream);
    return {input, upstream};
}

std::int32_t DirectShowDecoder::TakeFrame(ISampleGrabber& grabber, BitmapInfoHeader& header,
                                          std::span<std::uint8_t> buffer, double position) {
    FilterGraph& graph = *graph_;
    // The grab runs as fast as the graph decodes, and on no clock that could stand still.
    std::shared_ptr<ReferenceClock> clock;
    graph.GetSyncSource(clock);
    graph.SetSyncSource(nullptr);

    grabber.SetBufferSamples(false);
    grabber.SetOneShot(false);
    DirectShowUtils::DSGrabberCallBack callback;
    callback.SetCallback(&GrabberCallback, reinterpret_cast<std::intptr_t>(this));
    frames_taken_ = 0;
    frames_wanted_ = 1;
    frame_buffer_ = buffer;
    grabbed_format_ = &header;
    grabber.SetCallback(&callback, ISampleGrabber::CallbackKind::Buffer);
    const DetachedAudio audio = SilenceForGrab();

    Status result = kFailed;
    {
        // The graph stops, and the callback goes, on every way out: it writes into the caller's buffer.
        ScopeExit finish([&] { result = EndGrab(grabber, clock, audio); });
        IsVideoWindowVisible();
        RunGrab(position);
    }
    return frames_taken_ > 0 ? result : kFailed;
}

DirectShow::Status DirectShowDecoder::EndGrab(ISampleGrabber& grabber,
                                              const std::shared_ptr<ReferenceClock>& clock,
                                              const DetachedAudio& audio) {
    FilterGraph& graph = *graph_;
    try {
        HideVideoDuringGrab();
    } catch (const GraphError&) {
        // A window that cannot hide is no reason to leave the graph running into the buffer.
    }
    graph.Stop();
    frame_buffer_ = {};
    grabbed_format_ = nullptr;
    std::int32_t code = 0;
    graph.WaitForCompletion(IMediaEvent::kInfinite, code);
    graph.SetCurrentPosition(0.0);
    graph.SetStopTime(duration_);
    graph.SetSyncSource(clock);
    if (audio.input) graph.Connect(*audio.upstream, *audio.input);
    const Status result = grabber.SetCallback(nullptr, ISampleGrabber::CallbackKind::Buffer);
    grabber.SetBufferSamples(false);
    return result;
}

std::int32_t DirectShowDecoder::RunGrab(double position) {
    FilterGraph& graph = *graph_;
    bool completed = false;
    for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
        StartGrabGraph();
        const bool in_time = WaitForFrames(kGrabWaitMilliseconds, completed);
        if (!completed) graph.Stop();
        if (in_time) break;
        std::int32_t code = 0;
        graph.WaitForCompletion(IMediaEvent::kInfinite, code);
        graph.SetCurrentPosition(0.0);
        graph.SetCurrentPosition(position);
    }
    if (completed && frames_taken_ == 0) BackOffFromEnd(position);
    return frames_taken_ > 0 ? kOk : kFailed;
}

bool DirectShowDecoder::BackOffFromEnd(double position) {
    FilterGraph& graph = *graph_;
    double back = 1.0;
    std::int32_t wanted = kBackOffFrames;
    for (int round = 0; round < kBackOffRounds; ++round) {
        frames_wanted_ = wanted;
        // A graph that ran to its end is still running, and moving it would start the stream at once: its
        // end could come before the start of the run below forgets the last one. Stopped, it waits for it.
        graph.Stop();
        graph.SetCurrentPosition(back > position ? 0.0 : position - back);
        IsVideoWindowVisible();
        StartGrabGraph();
        bool completed = false;
        WaitForFrames(kGrabWaitMilliseconds, completed);
        if (frames_taken_ > 0 || !completed) break;
        back += 1.0;
        wanted += kBackOffFrames;
    }
    return frames_taken_ > 0;
}

void DirectShowDecoder::StartGrabGraph() {
    FilterGraph& graph = *graph_;
    // An earlier run that went on to the end, with no clock to hold it, has left its completion behind: it
    // says nothing of this run, which would otherwise take it for the end of the medium and back off.
    DrainEvents(graph);
    Status status = graph.Run();
    FilterState state = FilterState::Running;
    for (int round = 0; round < kStartRounds && status == kFalse && state != FilterState::Stopped; ++round) {
        status = graph.GetState(1, state);
        platform::SleepMilliseconds(1);
    }
    HideVideoDuringGrab();
}

// The callback wakes the wait the moment it has the frames; the events are looked at between.
bool DirectShowDecoder::WaitForFrames(std::uint64_t limit_milliseconds, bool& completed) {
    const std::uint64_t start = NowMilliseconds();
    IMediaEvent& events = *graph_;
    while (frames_taken_ < frames_wanted_ && !completed) {
        if (DrainEvents(events)) {
            completed = true;
            break;
        }
        {
            std::unique_lock lock(frame_mutex_);
            frame_arrived_.wait_for(lock, std::chrono::milliseconds(1),
                                    [&] { return frames_taken_ >= frames_wanted_; });
        }
        if (NowMilliseconds() - start > limit_milliseconds) return false;
    }
    return true;
}

// Grabbing hides the video; a graph whose video ends nowhere visible has nothing to hide.
void DirectShowDecoder::HideVideoDuringGrab() {
    if (video_window_) {
        video_window_->Show(false);
    } else if (IVideoWindow* window = graph_->VideoWindow()) {
        window->SetVisible(false);
        window->SetAutoShow(false);
    }
}
