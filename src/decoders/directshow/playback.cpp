/*
 * Moves a loaded graph between running, paused and stopped, seeks it, and works out its length.
 * Run, Pause, Stop and Seek only wrap an inner method in AnswerGraphErrors, so the inner methods
 * may throw graph failures and call one another without translating them. Loading ends with
 * ReadLength, which fills duration_, frame_time_ and frame_count_; SeekTo then depends on
 * frame_time_ as its tolerance, and StopGraph depends on SeekTo to rewind. A timeline fills the
 * same three fields by its own path.
 */
#include <cmath>

#include "decoders/directshow/directshow_decoder.h"
#include "decoders/directshow/ds_window.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/timing_facets.h"
#include "platform/clock.h"

// Playing a loaded graph, seeking it in seconds, and gathering its length: frames, seconds and the time
// of one frame, which must agree.

using namespace DirectShow;
using DirectShowDecoding::AnswerGraphErrors;

namespace {

// Stand-ins when the graph does not tell.
constexpr double kStandByDuration = 1.0;
constexpr double kStandByFrameTime = 1.0 / 30.0;

/// A count and a duration within this fraction of each other are the same length, given in two ways.
constexpr double kAgreement = 0.001;

constexpr int kSeekTries = 3;
// With the sleep below, 100 rounds of 10 ms bound the wait for a stop at about one second, plus
// the time spent asking for the state.
constexpr int kStopRounds = 100;
constexpr std::uint64_t kStopRoundMilliseconds = 10;
constexpr std::uint32_t kPauseWaitMilliseconds = 10'000;

}  // namespace

std::int32_t DirectShowDecoder::SetVisible(bool visible) {
    return AnswerGraphErrors([&] {
        ShowVideoWindow(visible);
        return kOk;
    });
}

std::int32_t DirectShowDecoder::Run(bool hidden) {
    return AnswerGraphErrors([&] { return RunGraph(hidden); });
}

std::int32_t DirectShowDecoder::Pause() {
    return AnswerGraphErrors([&] { return PauseGraph(); });
}

std::int32_t DirectShowDecoder::Stop(bool rewind) {
    return AnswerGraphErrors([&] { return StopGraph(rewind); });
}

std::int32_t DirectShowDecoder::GetLength(std::int64_t& frames, double& seconds) {
    return AnswerGraphErrors([&] {
        // Gathered facts are reused because reading them again would move a seekable graph back to
        // 0. On failure both outputs are set to 0.
        const std::int32_t result = facts_gathered_ ? kOk : ReadLength();
        const bool known = result == kOk;
        frames = known ? frame_count_ : 0;
        seconds = known ? duration_ : 0.0;
        return result;
    });
}

std::int32_t DirectShowDecoder::Seek(double seconds) {
    return AnswerGraphErrors([&] { return SeekTo(seconds); });
}

std::int32_t DirectShowDecoder::SetAudioTimeSkew(double seconds) {
    return AnswerGraphErrors([&] {
        // Having no graph, or no filter that offers the control, counts as success; only a refused
        // skew answers kFailed.
        if (!graph_) return kOk;
        auto* control = graph_->Find<ITimeSkewControl>();
        if (!control) return kOk;
        return Failed(control->SetTimeSkew(seconds)) ? kFailed : kOk;
    });
}

void DirectShowDecoder::ShowVideoWindow(bool visible) {
    if (video_window_) {
        video_window_->Show(visible);
        return;
    }
    IVideoWindow& window = Required(graph_ ? graph_->VideoWindow() : nullptr);
    ThrowIfFailed(window.SetVisible(visible));
    ThrowIfFailed(window.SetAutoShow(false));
}

bool DirectShowDecoder::IsVideoWindowVisible() {
    if (video_window_) return video_window_->IsVisible();
    IVideoWindow* window = graph_ ? graph_->VideoWindow() : nullptr;
    if (!window) return false;
    bool visible = false;
    const bool known = Succeeded(window->GetVisible(visible));
    // Asking also switches auto-show off, so this query changes the window's state.
    window->SetAutoShow(false);
    return known && visible;
}

std::int32_t DirectShowDecoder::RunGraph(bool hidden) {
    if (!graph_) return kFailed;
    IVideoWindow* window = graph_->VideoWindow();
    // Both switches go off before Run, since a window with auto-show on would appear as the graph
    // changes state.
    if (hidden && window) {
        if (bool visible = false; Succeeded(window->GetVisible(visible)) && visible)
            window->SetVisible(false);
        if (bool automatic = false; Succeeded(window->GetAutoShow(automatic)) && automatic)
            window->SetAutoShow(false);
    }
    ThrowIfFailed(graph_->Run());
    // Play shows the picture of its start before it returns, as a paused graph does.
    graph_->WaitForPresentation();
    if (!hidden && window) window->SetVisible(true);
    return kOk;
}

std::int32_t DirectShowDecoder::PauseGraph() {
    if (!graph_) return kFailed;
    Status status = graph_->Pause();
    ThrowIfFailed(status);
    // kFalse means the pause is still under way. The graph gets up to 10 seconds to settle; if it
    // has not, and a second Pause still answers kFalse, the result is kPartly rather than a
    // failure.
    if (status == kFalse) {
        FilterState state = FilterState::Stopped;
        status = graph_->GetState(kPauseWaitMilliseconds, state);
        ThrowIfFailed(status);
        if (status != kOk && graph_->Pause() == kFalse) return kPartly;
    }
    return kOk;
}

std::int32_t DirectShowDecoder::StopGraph(bool rewind) {
    if (!graph_) return kFailed;
    FilterState state = FilterState::Running;
    ThrowIfFailed(graph_->GetState(1, state));
    if (state != FilterState::Stopped) {
        ThrowIfFailed(graph_->Stop());
        // state still holds the value from before Stop, so the first round always asks the graph
        // again.
        for (int round = 0; round < kStopRounds; ++round) {
            if (state == FilterState::Stopped) break;
            graph_->GetState(1, state);
            if (state != FilterState::Stopped) platform::SleepMilliseconds(kStopRoundMilliseconds);
        }
    }
    // The rewind comes after the stop because SeekTo accepts no position while the graph runs. Its
    // result does not alter the answer.
    if (rewind) SeekTo(0.0);
    return kOk;
}

std::int32_t DirectShowDecoder::SeekTo(double seconds) {
    if (!graph_) return kFailed;
    for (int attempt = 0; attempt < kSeekTries; ++attempt) {
        if (graph_->SetCurrentPosition(seconds) == kNotImplemented) break;
        FilterState state = FilterState::Stopped;
        const Status status = graph_->GetState(IMediaEvent::kInfinite, state);
        double reached = 0.0;
        graph_->GetCurrentPosition(reached);
        // A seek counts only when the graph is not running and landed less than one frame away: at
        // 0.04 s a frame, a seek to 5.0 may land on 5.03 but not on 5.05. With frame_time_ at 0
        // nothing passes, so the length must be read first.
        if (Succeeded(status) && state != FilterState::Running && std::abs(seconds - reached) < frame_time_) {
            done_ = false;
            return kOk;
        }
    }
    return kFailed;
}

std::int32_t DirectShowDecoder::ReadLength() {
    if (timeline_) return ReadTimelineLength();
    if (!graph_) return kFailed;
    FilterGraph& graph = *graph_;
    IBasicVideo* video = graph.BasicVideo();

    // A graph that cannot seek forward is only asked for its duration; others are first moved to
    // the start.
    if (bool can_seek = false; Succeeded(graph.CanSeekForward(can_seek)) && !can_seek) {
        if (Failed(graph.GetDuration(duration_))) duration_ = kStandByDuration;
    } else if (Failed(graph.SetCurrentPosition(0.0))) {
        duration_ = kStandByDuration;
    } else if (Succeeded(graph.GetDuration(duration_))) {
        graph.SetStopTime(duration_);
    }

    frame_time_ = 0.0;
    if (video) {
        video->GetAvgTimePerFrame(frame_time_);
        video->GetVideoSize(video_width_, video_height_);
    }

    // Counted in frames, the stop position serves as the frame count. Media time is restored
    // afterwards, even if frames were refused.
    if (FilterState state = FilterState::Running;
        Succeeded(graph.GetState(0, state)) && state == FilterState::Stopped) {
        std::int64_t count = 0;
        if (Succeeded(graph.SetTimeFormat(TimeFormats::kFrame))) graph.GetStopPosition(count);
        frame_count_ = count;
        graph.SetTimeFormat(TimeFormats::kMediaTime);
    }

    // Two nearly equal lengths are settled on the longer. 3000 frames of 0.04 s make 120 s: a
    // duration of 119.95 becomes 120, while one of 120.08 raises the count to 3002.
    if (frame_time_ > 0.0 && duration_ > 0.0 && frame_count_ > 0) {
        const double by_frames = static_cast<double>(frame_count_) * frame_time_;
        if (std::abs(1.0 - by_frames / duration_) < kAgreement) {
            if (by_frames >= duration_)
                duration_ = by_frames;
            else
                frame_count_ = static_cast<std::int64_t>(duration_ / frame_time_ + 0.5);
        }
    }
    // The frame time must be settled before the count, which divides by it. For 10 s, 250 frames
    // give 0.04 s each; with no count either, 1/30 s is assumed and the count becomes 300.
    if (frame_time_ == 0.0)
        frame_time_ = frame_count_ == 0 ? kStandByFrameTime : duration_ / static_cast<double>(frame_count_);
    if (frame_count_ == 0) frame_count_ = static_cast<std::int64_t>(duration_ / frame_time_);

    facts_gathered_ = true;
    return kOk;
}

std::int32_t DirectShowDecoder::ReadTimelineLength() {
    if (!timeline_object_) return kFailed;
    if (Failed(GetTimelineDuration(duration_))) duration_ = kStandByDuration;
    // The frame time comes from the timeline's own rate, and a partial last frame is dropped:
    // 10.05 s at 25 frames a second gives 251.
    frame_time_ = 1.0 / timeline_frame_rate_;
    frame_count_ = static_cast<std::int64_t>(duration_ / frame_time_);
    facts_gathered_ = true;
    return kOk;
}
