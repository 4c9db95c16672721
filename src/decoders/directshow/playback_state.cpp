/*
 * Answers the player's calls on an existing graph, turning to graph_ for state and positions, to
 * video_window_ for the picture's place and to subpicture_renderer_ for overlays. Several methods
 * run their work in a lambda handed to AnswerGraphErrors, while SetStreamAlpha throws outside of
 * one. Frame and byte positions are reached by switching the graph's seeking format for one scope,
 * which puts media time back when it ends. The overlay calls need ConfigureSubpictureRenderer
 * first, and the two Disable calls change the graph through the Strip methods at the end.
 */
#include "decoders/directshow/directshow_decoder.h"
#include "decoders/directshow/ds_window.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/directshow/subpicture_renderer.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/preferred_decoders.h"

// The operations on a built graph: its window, its state, its video and sound, positions in frames and
// bytes, the overlays, and taking the video or the sound out of it.

using namespace DirectShow;
using DirectShowDecoding::AnswerGraphErrors;

namespace {

/// How long a state query may wait for a change under way.
constexpr std::uint32_t kStateWaitMilliseconds = 5000;

/// Switches the graph's seeking to `format` for the life of the scope, then back to media time.
class TimeFormatScope {
public:
    // The switch may be refused. The constructor keeps the status instead of throwing, so the user
    // decides: the frame methods carry on without the format, the byte methods fail.
    TimeFormatScope(FilterGraph& graph, const Guid& format)
        : graph_(graph), status_(graph.SetTimeFormat(format)) {}
    // A copy would set media time at the end of its own life, while the first scope still relied
    // on its format.
    TimeFormatScope(const TimeFormatScope&) = delete;
    TimeFormatScope& operator=(const TimeFormatScope&) = delete;
    // Runs on early returns and exceptions too, and also after a refused switch. Its own status is
    // dropped, as a destructor cannot answer.
    ~TimeFormatScope() { graph_.SetTimeFormat(TimeFormats::kMediaTime); }

    bool IsSet() const { return Succeeded(status_); }
    Status GetStatus() const { return status_; }

private:
    FilterGraph& graph_;
    const Status status_;
};

// Asks with a wait of 0, so a state change under way is not waited for. Starting from Running
// makes a state that was never written count as not stopped.
bool IsStopped(FilterGraph& graph) {
    FilterState state = FilterState::Running;
    ThrowIfFailed(graph.GetState(0, state));
    return state == FilterState::Stopped;
}

}  // namespace

// Without video this answers kOk and leaves the caller's window pointer as it was. The first call
// with video creates the window; later calls move and show that same one and ignore parent. The
// pointer handed out is borrowed: video_window_ keeps the ownership, so the caller must not delete
// it.
std::int32_t DirectShowDecoder::SetVideoWindow(AVWindow*& window, WindowSystem::WindowHandle parent,
                                               std::int32_t left, std::int32_t top, std::int32_t width,
                                               std::int32_t height, bool visible) {
    if (HasVideo() != kOk) return kOk;
    if (video_window_) {
        // Move and the DSWindow constructor take top before left, the other way round from this
        // method's parameters.
        video_window_->Move(top, left, width, height);
        video_window_->Show(visible);
    } else {
        video_window_ = std::make_unique<DSWindow>(graph_, parent, top, left, width, height, visible);
    }
    window = video_window_.get();
    return kOk;
}

// Only moves a window that SetVideoWindow has already made; before that it answers kFailed.
std::int32_t DirectShowDecoder::SetVideoRect(std::int32_t left, std::int32_t top, std::int32_t width,
                                             std::int32_t height) {
    return AnswerGraphErrors([&] {
        if (!video_window_) return kFailed;
        video_window_->Move(top, left, width, height);
        return kOk;
    });
}

// Polls for the end of playback: kOk means done, and so does having no graph. Once done_ is set,
// later calls answer without touching the event queue. At most one event is taken per call, so an
// end event queued behind two others is found on the third call.
std::int32_t DirectShowDecoder::IsDone() {
    return AnswerGraphErrors([&] {
        if (!graph_) return kOk;
        if (!done_) {
            IMediaEventEx& events = *graph_;
            std::int32_t code = 0;
            std::intptr_t first = 0;
            std::intptr_t second = 0;
            if (events.GetEvent(code, first, second, 0) == kOk) {
                if (code == EventCodes::kComplete || code == EventCodes::kStreamErrorStopped) done_ = true;
                // Each event taken is given back whatever its code, because its parameters may
                // hold memory or references.
                events.FreeEventParams(code, first, second);
            }
        }
        return done_ ? kOk : kFailed;
    });
}

std::int32_t DirectShowDecoder::IsRunning() { return IsInState(FilterState::Running); }

std::int32_t DirectShowDecoder::IsPaused() { return IsInState(FilterState::Paused); }

// Starting and pausing may finish after the call that asked for them, so the query waits for up to
// kStateWaitMilliseconds and can block the caller that long. Without a graph no state matches, and
// the answer is kFailed.
std::int32_t DirectShowDecoder::IsInState(FilterState wanted) {
    return AnswerGraphErrors([&] {
        if (!graph_) return kFailed;
        FilterState state = FilterState::Stopped;
        ThrowIfFailed(graph_->GetState(kStateWaitMilliseconds, state));
        return state == wanted ? kOk : kFailed;
    });
}

// With a timeline the answer comes from its video group, otherwise from the graph's BasicVideo.
// SetVideoWindow and DisableVideo both act on this answer.
std::int32_t DirectShowDecoder::HasVideo() {
    if (timeline_) return video_group_.object ? kOk : kFailed;
    return graph_ && graph_->BasicVideo() ? kOk : kFailed;
}

// Follows the same choice as HasVideo, with the audio group and BasicAudio.
std::int32_t DirectShowDecoder::HasAudio() {
    if (timeline_) return audio_group_.object ? kOk : kFailed;
    return graph_ && graph_->BasicAudio() ? kOk : kFailed;
}

// The size is read from the graph when needed and kept in video_width_ and video_height_, where 0
// in either means not known yet. Under a timeline the graph is not asked, so the call succeeds
// only if both fields are already filled. On failure the caller gets 0 x 0.
std::int32_t DirectShowDecoder::GetVideoSize(std::int32_t& width, std::int32_t& height) {
    width = 0;
    height = 0;
    if (video_width_ == 0 || video_height_ == 0) {
        IBasicVideo* video = !timeline_ && graph_ ? graph_->BasicVideo() : nullptr;
        if (!video) return kFailed;
        video->GetVideoSize(video_width_, video_height_);
    }
    width = video_width_;
    height = video_height_;
    return kOk;
}

// A best-effort seek: it answers kOk without a graph or when the frame format is refused, and it
// does not ask for a stopped graph.
std::int32_t DirectShowDecoder::SeekFrame(std::int64_t frame) {
    return AnswerGraphErrors([&] {
        if (!graph_) return kOk;
        TimeFormatScope frames(*graph_, TimeFormats::kFrame);
        if (frames.IsSet()) {
            // Read inside the scope, the stop position is in frames like the target, so
            // SetPositions gets both values in one unit. Read before the scope, it would be in
            // media time.
            std::int64_t stop = 0;
            if (Failed(graph_->GetStopPosition(stop))) stop = 0;
            graph_->SetPositions(&frame, IMediaSeeking::kAbsolutePositioning, &stop,
                                 IMediaSeeking::kAbsolutePositioning);
        }
        return kOk;
    });
}

// Stricter than SeekFrame: the graph must be stopped, and a refused byte format, an unreadable
// stop position or a failed seek each throw. The scope still restores media time on those throws.
std::int32_t DirectShowDecoder::SeekBytePosition(std::int64_t offset) {
    return AnswerGraphErrors([&] {
        if (!graph_) return kOk;
        if (!IsStopped(*graph_)) return kFailed;
        TimeFormatScope bytes(*graph_, TimeFormats::kByte);
        ThrowIfFailed(bytes.GetStatus());
        std::int64_t stop = 0;
        ThrowIfFailed(graph_->GetStopPosition(stop));
        ThrowIfFailed(graph_->SetPositions(&offset, IMediaSeeking::kAbsolutePositioning, &stop,
                                           IMediaSeeking::kAbsolutePositioning));
        return kOk;
    });
}

// Needs no format scope and no stopped graph, unlike the frame and byte readings. Without a graph
// the caller gets 0.0 along with kFailed.
std::int32_t DirectShowDecoder::GetPosition(double& seconds) {
    seconds = 0.0;
    if (!graph_) return kFailed;
    // The position read is the one whose picture is shown.
    graph_->WaitForPresentation();
    graph_->GetCurrentPosition(seconds);
    return kOk;
}

// Without a graph, or when the frame format is refused, the answer is frame 0 with kOk. A graph
// that is not stopped gives kFailed and leaves the caller's frame untouched.
std::int32_t DirectShowDecoder::GetFramePosition(std::int64_t& frame) {
    return AnswerGraphErrors([&] {
        std::int64_t position = 0;
        if (graph_) {
            if (!IsStopped(*graph_)) return kFailed;
            TimeFormatScope frames(*graph_, TimeFormats::kFrame);
            if (frames.IsSet()) graph_->GetCurrentPosition(position);
        }
        frame = position;
        return kOk;
    });
}

// Without a graph the offset is -1 with kOk, which keeps it apart from 0, the start of the stream.
// The output is written last, so a refused or failing call leaves it unchanged.
std::int32_t DirectShowDecoder::GetBytePosition(std::int64_t& offset) {
    return AnswerGraphErrors([&] {
        std::int64_t position = -1;
        if (graph_) {
            if (!IsStopped(*graph_)) return kFailed;
            TimeFormatScope bytes(*graph_, TimeFormats::kByte);
            ThrowIfFailed(bytes.GetStatus());
            ThrowIfFailed(graph_->GetCurrentPosition(position));
        }
        offset = position;
        return kOk;
    });
}

// Creates the overlay once, and only when subpictures are enabled; both arguments are ignored. The
// overlay takes the mixing renderer as it is now, so call this after video_mixing_renderer_ and
// renderer_is_vmr9_ are set.
std::int32_t DirectShowDecoder::ConfigureSubpictureRenderer(bool, bool) {
    if (subpicture_enabled_ && !subpicture_renderer_)
        subpicture_renderer_ =
            std::make_unique<VorodoSubpictureRenderer>(video_mixing_renderer_, renderer_is_vmr9_);
    return kOk;
}

std::int32_t DirectShowDecoder::SetSubpicture(const WinPIPixmap* pixmap, std::int32_t top, std::int32_t left,
                                              const ColorTable& colours) {
    return AnswerGraphErrors([&] {
        // With subpictures disabled the request counts as met, so callers need no check of their
        // own.
        if (!subpicture_enabled_) return kOk;
        // An overlay that was never configured shows nothing, which is all that clearing asks.
        if (!subpicture_renderer_) return pixmap == nullptr ? kOk : kFailed;
        // Before the window exists the overlay still reaches the renderer, to show once it does.
        const auto window = video_window_ ? video_window_->GetHandle() : WindowSystem::kNoWindow;
        return subpicture_renderer_->SetSubpicture(window, pixmap, top, left, colours) ? kOk : kFailed;
    });
}

// Takes a size but passes on edges: left 100 with width 50 gives the right edge 150, itself
// excluded. The renderer wants left before top here, though its SetSubpicture wants top before
// left.
std::int32_t DirectShowDecoder::SetHighlight(std::int32_t top, std::int32_t left, std::int32_t width,
                                             std::int32_t height, const ColorTable& colours) {
    return AnswerGraphErrors([&] {
        if (!subpicture_enabled_) return kOk;
        if (!subpicture_renderer_) return kFailed;
        const auto window = video_window_ ? video_window_->GetHandle() : WindowSystem::kNoWindow;
        return subpicture_renderer_->SetHighlight(window, left, top, left + width, top + height, colours)
                   ? kOk
                   : kFailed;
    });
}

// Having no video already counts as success, so the call may be repeated.
std::int32_t DirectShowDecoder::DisableVideo() {
    return AnswerGraphErrors([&] {
        if (HasVideo() != kOk) return kOk;
        StripVideoRenderer(*graph_, true);
        return kOk;
    });
}

std::int32_t DirectShowDecoder::DisableAudio() {
    return AnswerGraphErrors([&] {
        if (HasAudio() != kOk) return kOk;
        // Audio passes false for remove where DisableVideo passes true; the flag goes on to
        // RemoveUpstreamChain.
        StripAudioRenderer(*graph_, false);
        return kOk;
    });
}

std::int32_t DirectShowDecoder::SetStreamAlpha(std::uint32_t stream, float alpha) {
    ThrowIfFailed(DirectShowUtils::SetMixerStreamAlpha(&Required(video_mixing_renderer_.get()),
                                                       renderer_is_vmr9_, stream, alpha));
    return kOk;
}

// Without video the file's source may still have to be drained for the sound to play: the freed source
// output, or the video decoder's place on the splitter, ends on a null renderer.
void DirectShowDecoder::StripVideoRenderer(FilterGraph& graph, bool remove) {
    // A video renderer with no connection has no chain above it, so it is left alone.
    std::shared_ptr<Filter> renderer;
    if (DirectShowUtils::FindVideoWindow(graph, renderer) && DirectShowUtils::IsFilterConnected(renderer))
        DirectShowUtils::RemoveUpstreamChain(graph, *renderer, nullptr, remove);

    std::shared_ptr<Filter> audio_renderer;
    // Without a sound renderer there is nothing to keep the source flowing for, so no drain is
    // built.
    if (!DirectShowUtils::FindBasicAudio(graph, audio_renderer)) return;

    std::shared_ptr<Filter> null_renderer;
    DirectShowUtils::AddNullRenderer(graph, null_renderer);
    DirectShowUtils::PreferredDecoderSet preferred;
    DirectShowUtils::AddPreferredDecoders(graph, preferred);
    const std::shared_ptr<Filter> video_decoder = preferred.GetVideoDecoder();
    const std::shared_ptr<Filter> audio_decoder = preferred.GetAudioDecoder();
    const std::shared_ptr<Filter> splitter = preferred.GetSplitter();

    std::shared_ptr<Filter> source;
    Pin* source_output = nullptr;
    // A graph need not have a file source, and then source_output stays null. A source that has no
    // output pin is an error.
    if (DirectShowUtils::FindFileSource(graph, source)) {
        source_output = DirectShowUtils::GetOutputPin(*source, 0);
        if (!source_output) ThrowGraphError(kRequiredMissing);
    }
    Pin* null_input = DirectShowUtils::GetInputPin(*null_renderer, 0);
    if (!null_input) ThrowGraphError(kRequiredMissing);
    // The status is ignored on purpose of the case split: an output that is still connected
    // refuses a second connection, and the next block handles the splitter.
    if (source_output) graph.Connect(*source_output, *null_input);

    // Here the splitter still feeds the video decoder while the audio decoder has no input. The
    // video decoder is taken off, and the splitter's sound goes through the audio decoder to the
    // null renderer.
    if (DirectShowUtils::IsFilterConnected(splitter) && DirectShowUtils::IsFilterConnected(video_decoder) &&
        !DirectShowUtils::IsFilterConnected(audio_decoder)) {
        DirectShowUtils::DisconnectFilter(graph, *video_decoder);
        Pin* audio_pin = nullptr;
        // The loop does not stop at a match, so with several audio pins the last one is used.
        for (Pin* pin : splitter->Pins())
            if (DirectShowUtils::IsAudioPin(*pin)) audio_pin = pin;
        Pin* decoder_input = nullptr;
        Pin* decoder_output = nullptr;
        DirectShowUtils::GetFilterPins(audio_decoder.get(), decoder_input, decoder_output);
        if (!audio_pin) ThrowGraphError(kPointer);
        if (decoder_input) audio_pin->Connect(*decoder_input);
        if (decoder_output) decoder_output->Connect(*null_input);
    }
}

// Unlike StripVideoRenderer, this puts no null renderer in place of what it takes out.
void DirectShowDecoder::StripAudioRenderer(FilterGraph& graph, bool remove) {
    std::shared_ptr<Filter> renderer;
    if (DirectShowUtils::FindBasicAudio(graph, renderer) && DirectShowUtils::IsFilterConnected(renderer))
        DirectShowUtils::RemoveUpstreamChain(graph, *renderer, nullptr, remove);
}
