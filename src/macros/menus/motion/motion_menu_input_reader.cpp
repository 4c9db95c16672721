/*
 * Plays the graph that `Setup` built and keeps a short queue of pictures supplied. The graph's
 * streaming thread fills the queue while the compositor's side empties it; `mutex_` guards the
 * queue, the slot number and the flags both sides use, and `changed_` wakes whichever side waits.
 * `Prepare` must follow `Setup`: it measures the source's rate and rewinds. From then on
 * `HandleEvents` does the driving, also from within `WaitForFrame`: it passes on failures, handles
 * the end of the source, and runs, pauses or restarts the graph.
 */
#include "macros/menus/motion/motion_menu_input_reader.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/time.h"
#include "core/util/scope_exit.h"
#include "core/util/unicode.h"
#include "decoders/graph/filter.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/utils/sample_grabber_support.h"
#include "feedback/debug_log_file.h"
#include "pixmap/win_pixmap.h"
#include "platform/diagnostics.h"

namespace MotionMenu {

using DirectShow::FilterState;
using DirectShow::ThrowIfFailed;

namespace {

// A share of the capture rate: at 25 frames a second, sources from 24.75 to 25.25 count as equal.
constexpr double kRateTolerance = 0.01;
constexpr std::uint32_t kStateTimeoutMilliseconds = 1;

std::string Text(double value) { return std::to_string(value); }

}  // namespace

MotionMenuInputReader::MotionMenuInputReader() = default;

MotionMenuInputReader::~MotionMenuInputReader() {
    try {
        Shutdown();
    } catch (...) {
        // A graph that fails to stop while it is torn down has nothing left to report to.
    }
}

// Nothing is handed on this way; pictures leave through `GetCurrentFrame`.
std::int64_t MotionMenuInputReader::Process(DidedPipes::OpenTickler, std::int64_t) { return 0; }

// A stream set here makes `Setup` build the stream graph; setting a file clears it again, so the
// later call decides.
void MotionMenuInputReader::SetSource(rt_stream* source) {
    stream_source_ = source;
    name_ = "Program Stream";
}

void MotionMenuInputReader::SetSource(const FileSpec& source) {
    // The alias is resolved before the check, so one whose target is gone fails here and not while
    // the graph is built.
    FileSpec resolved = source.IsAlias() ? source.ResolveAlias() : source;
    if (!resolved.IsValid() || !resolved.Exists()) QK_X::ThrowDVDErr(msg::kSourceMissingCode);
    stream_source_ = nullptr;
    source_ = resolved;
    source_path_ = resolved.FullPath();
    name_ = source_path_;
}

void MotionMenuInputReader::Log(const std::string& stage, const std::string& suffix) const {
    CDebugLogFile::WriteLine(stage + " graph: " + name_ + suffix);
}

void MotionMenuInputReader::Prepare() {
    if (!graph_) DirectShow::ThrowGraphError(DirectShow::kPointer);
    // A graph prepared again may still be running from the pass before.
    StopGraph();
    // Without a clock the graph does not pace itself to real time; it runs as fast as pictures are
    // taken from the queue.
    ThrowIfFailed(graph_->SetSyncSource(nullptr));
    Log("PREPARE", ": Disabled clock");
    ListenToGrabber();
    Log("PREPARE", ": Setup Callbacks");
    // Scaling must be ready before the rate is measured, because measuring already runs the graph
    // and the callback scales each picture it queues.
    PrepareScaling();
    Log("PREPARE", ": Prepared scaling");
    MeasureFrameRate();
    Log("PREPARE", ": Calculated frame rate");
    // Measuring has played into the source, so the rewind comes after it.
    SeekToEditRange();
    Log("PREPARE", ": Seeked to start frame");
    // If the rate was already known, the pictures that came while measuring are still queued and
    // would otherwise come out ahead of the first one.
    ClearQueue();
    Log("PREPARE", ": Flushed pipe");
    last_activity_ = ULLMicroseconds();
    SetFinished(false);
    ResetCounter();
}

// Plays the source until the queue is full and picks the rate mode from the result. Looping is off
// meanwhile so that a short source ends instead of starting over, and the watchdog is on so that a
// stalled graph is restarted; both are put back on success and on failure.
void MotionMenuInputReader::MeasureFrameRate() {
    const bool looping = IsLoopingEnabled();
    const bool watchdog = watchdog_armed_;
    SetLoopingEnabled(false);
    watchdog_armed_ = true;
    restarts_ = 0;
    last_activity_ = ULLMicroseconds();
    const auto restore = [&] {
        SetLoopingEnabled(looping);
        watchdog_armed_ = watchdog;
    };
    try {
        // A source that ends, or keeps stalling, before three pictures come has no rate to measure. The
        // pictures, the graph's events and a failure wake the wait; only a stall needs the clock.
        while (!IsFinished() && restarts_ < kMeasureRestarts) {
            // This also starts the graph, since `GetQueueState` runs one that is idle with an
            // empty queue.
            HandleEvents();
            if (IsFinished()) break;
            // The cap keeps the unsigned subtraction in the wait below from wrapping: a source
            // idle for longer than the limit gives a wait of zero.
            const std::uint64_t idle = std::min(kStallMicroseconds, ULLMicroseconds() - last_activity_);
            std::unique_lock lock(mutex_);
            if (queue_.size() >= kQueueLength) break;
            changed_.wait_for(lock, std::chrono::microseconds(kStallMicroseconds - idle), [&] {
                return queue_.size() >= kQueueLength || events_announced_ || end_reached_ || failure_;
            });
        }
        StopGraph();
    } catch (...) {
        restore();
        throw;
    }
    restore();

    if (source_rate_ == 0.0) {
        rate_mode_ = 0;
        std::deque<TimedPicture> pictures;
        {
            std::lock_guard lock(mutex_);
            pictures.swap(queue_);
        }
        changed_.notify_all();
        if (pictures.size() < kQueueLength) QK_X::ThrowDVDErr(msg::kTooFewPictures.code);
        const double span = pictures.back().time - pictures.front().time;
        // Pictures at 0, 0.04 and 0.08 s span two intervals, so 2 / 0.08 gives 25 a second. Equal
        // times give no span, and the capture rate is assumed.
        source_rate_ = span > 0 ? static_cast<double>(pictures.size() - 1) / span : capture_rate_;
    }
    const double tolerance = kRateTolerance * capture_rate_;
    // With a capture rate of 25, a source at 30 gets mode 1, where the callback drops pictures
    // that reach no new slot, and one at 24 gets mode 2, where it repeats a picture to fill the
    // slots up to the next.
    if (source_rate_ > capture_rate_ + tolerance) {
        rate_mode_ = 1;
    } else if (source_rate_ < capture_rate_ - tolerance) {
        rate_mode_ = 2;
    }
    // The source may have ended while it was measured; that end does not count for playing.
    SetFinished(false);
}

std::unique_ptr<WinPIPixmap> MotionMenuInputReader::GetCurrentFrame() {
    std::unique_ptr<WinPIPixmap> picture = GrabberFrameSource::GetCurrentFrame();
    // Only a picture actually taken counts as activity, so a graph that brings none runs into the
    // watchdog.
    if (picture) last_activity_ = ULLMicroseconds();
    return picture;
}

// Returns false only when the source has finished and its last picture is taken. `HandleEvents`
// runs unlocked because it takes `mutex_` itself, and it resets the flags that end the wait,
// without which the loop would spin.
bool MotionMenuInputReader::WaitForFrame() {
    while (true) {
        HandleEvents();
        std::unique_lock lock(mutex_);
        if (!queue_.empty()) return true;
        if (IsFinished()) return false;
        changed_.wait(lock, [&] { return !queue_.empty() || events_announced_ || end_reached_ || failure_; });
    }
}

void MotionMenuInputReader::HandleEvents() {
    if (!graph_) return;
    {
        std::lock_guard lock(mutex_);
        // The exchange clears the stored exception, so a failure of the streaming thread is thrown
        // once.
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }
    ProcessGraphEvents();
    GetQueueState();
    if (watchdog_armed_ && ULLMicroseconds() - last_activity_ >= kStallMicroseconds) {
        ++restarts_;
        RestartGraph();
        CDebugLogFile::WriteLine(name_ + ": Stalled, restarting graph");
    }
}

void MotionMenuInputReader::ProcessGraphEvents() {
    bool end = false;
    {
        std::lock_guard lock(mutex_);
        // The callback sets this when a sample passes the edit end in a source that could not be
        // sought. Both flags are cleared before the events are drained, so one announced during
        // the draining wakes the next wait.
        end = std::exchange(end_reached_, false);
        events_announced_ = false;
    }
    if (end) OnEndOfSource(nullptr);
    std::int32_t code = 0;
    std::intptr_t first = 0, second = 0;
    while (graph_ && graph_->GetEvent(code, first, second, 0) == DirectShow::kOk) {
        // The graph completes once every renderer has, which the grabber's renderer is among.
        graph_->FreeEventParams(code, first, second);
        if (code != DirectShow::EventCodes::kComplete) continue;
        // The renderer that completed the graph, while it is still in it.
        std::shared_ptr<DirectShow::Filter> renderer;
        for (const auto& filter : graph_->EnumFilters())
            if (reinterpret_cast<std::intptr_t>(filter.get()) == second) renderer = filter;
        // The event's parameters are already freed, but `second` was only compared as an address.
        // With no match the renderer is null, which `LoopOrStop` treats like the callback's own
        // end.
        OnEndOfSource(renderer.get());
    }
}

void MotionMenuInputReader::OnEndOfSource(const DirectShow::Filter* filter) {
    if (IsLoopingEnabled()) {
        LoopOrStop(filter);
    } else {
        Finish();
    }
}

// Without a filter the next loop starts at once. Otherwise the filter's pins decide: no video is
// ignored, video without an output pin is the end of the pictures and loops, video with one stops
// the graph.
void MotionMenuInputReader::LoopOrStop(const DirectShow::Filter* filter) {
    if (!filter) {
        StartNextLoop();
        return;
    }
    platform::WriteDiagnostic("Filter Complete: " + unicode::ConvertWideToByte(filter->Name()) + "\n");
    bool video = false, output = false;
    for (const DirectShow::Pin* pin : filter->Pins()) {
        DirectShow::MediaType type;
        if (pin->Direction() == DirectShow::PinDirection::Output) output = true;
        if (pin->IsConnected() && DirectShow::Succeeded(pin->ConnectionMediaType(type)) &&
            type.majorType == DirectShow::MediaTypes::kVideo)
            video = true;
    }
    // Only the end of the pictures loops; a filter that passes them on and completes stops the graph.
    if (!video) return;
    if (output) {
        StopGraph();
    } else {
        StartNextLoop();
    }
}

void MotionMenuInputReader::StartNextLoop() {
    {
        // The callback multiplies this counter by the length of the range to keep times rising:
        // with a range of 10 s, the third pass has counter 2 and starts at 20 s. It is raised
        // before the seek, as pictures of the new pass may arrive before the seek returns.
        std::lock_guard lock(mutex_);
        IncrementCounter();
    }
    SeekToEditRange();
}

void MotionMenuInputReader::GetQueueState() {
    if (IsFinished()) return;
    std::size_t pending = 0;
    bool running = false;
    {
        std::lock_guard lock(mutex_);
        pending = queue_.size();
        running = running_;
    }
    // The gap between the limits avoids constant switching. A full queue holds the callback back
    // by itself; only one over its length, which a seek allows, pauses the graph, and it runs
    // again once the queue is empty.
    if (pending > kQueueLength && running) {
        PauseGraph();
    } else if (pending == 0 && !running) {
        RunGraph();
        last_activity_ = ULLMicroseconds();
    }
}

void MotionMenuInputReader::RunGraph() { ChangeGraphState(true); }

void MotionMenuInputReader::PauseGraph() { ChangeGraphState(false); }

void MotionMenuInputReader::ChangeGraphState(bool run) {
    const DirectShow::Status status = run ? graph_->Run() : graph_->Pause();
    // `mutex_` stays free during the change and the wait, since the streaming thread may need it
    // to deliver the picture the graph is waiting for.
    ThrowIfFailed(status);
    const FilterState wanted = run ? FilterState::Running : FilterState::Paused;
    FilterState state = FilterState::Stopped;
    // A graph that is still on its way answers kFalse; it is waited for in steps of a millisecond.
    if (status == DirectShow::kFalse) {
        while (graph_->GetState(kStateTimeoutMilliseconds, state) != DirectShow::kOk && state != wanted) {
        }
    }
    std::lock_guard lock(mutex_);
    running_ = run;
}

void MotionMenuInputReader::PauseSource() {
    // Set again only if the graph was really running, so that `ResumeSource` does not start one
    // that was already stopped or paused.
    paused_by_suspend_ = false;
    bool running = false;
    {
        std::lock_guard lock(mutex_);
        running = running_;
    }
    if (!running || !graph_) return;
    ThrowIfFailed(graph_->Pause());
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    paused_by_suspend_ = true;
    last_activity_ = ULLMicroseconds();
}

void MotionMenuInputReader::ResumeSource() {
    if (!paused_by_suspend_ || !graph_) return;
    ThrowIfFailed(graph_->Run());
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    // The time spent suspended must not look like a stall to the watchdog.
    last_activity_ = ULLMicroseconds();
}

void MotionMenuInputReader::SeekToEditRange() {
    if (!graph_) DirectShow::ThrowGraphError(DirectShow::kPointer);
    {
        // A running graph may bring the first pictures from the new position before the seek returns: they
        // take the first slots, and would take them again were the slots started over only after it.
        std::lock_guard lock(mutex_);
        output_slot_ = 0;
        repositioning_ = true;
    }
    // A callback already waiting for room has to see `repositioning_`, or the seek could wait for
    // a thread that waits for the queue.
    changed_.notify_all();
    // Runs on a throw as well; a flag left set would let the queue grow past its length.
    const ScopeExit repositioned([this] {
        {
            std::lock_guard lock(mutex_);
            repositioning_ = false;
        }
        changed_.notify_all();
    });
    platform::WriteDiagnostic("Start/Stop times: " + name_ + " : " + Text(edit_start_) + " // " +
                              Text(edit_end_) + "\n");
    if (windows_media_) {
        ThrowIfFailed(graph_->SetCurrentPosition(0.0));
        ThrowIfFailed(graph_->SetCurrentPosition(edit_start_));
        ThrowIfFailed(graph_->SetStopTime(edit_end_));
    } else {
        // Positions are in units of 100 ns: 2.5 s becomes 25,000,000.
        auto start = static_cast<std::int64_t>(edit_start_ * 1e7);
        auto stop = static_cast<std::int64_t>(edit_end_ * 1e7);
        const auto absolute = DirectShow::IMediaSeeking::kAbsolutePositioning;
        // A refused seek is not an error here; the graph is stopped and run again instead.
        if (DirectShow::Failed(graph_->SetPositions(&start, absolute, &stop, absolute))) {
            StopGraph();
            RunGraph();
        }
    }
}

// Must be called without `mutex_` held. The stop request stays in force until the graph has
// stopped, so pictures still under way are discarded, and only then does a new run begin.
void MotionMenuInputReader::StopGraph() {
    if (!graph_) return;
    {
        // A callback that waits for room, even in a paused graph, is let go so that the graph can stop.
        std::unique_lock lock(mutex_);
        RequestRunStop();
        changed_.notify_all();
        changed_.wait(lock, [&] { return !callback_waiting_; });
    }
    graph_->Stop();
    std::lock_guard lock(mutex_);
    StartNewRun();
    running_ = false;
}

// After a successful seek the graph is left stopped: with the queue empty, `running_` false and
// the finished mark cleared, the next `GetQueueState` runs it.
void MotionMenuInputReader::RestartGraph() {
    StopGraph();
    std::int32_t code = 0;
    graph_->WaitForCompletion(0, code);  // a stopped graph answers at once
    SeekToEditRange();
    ClearQueue();
    SetFinished(false);
    last_activity_ = ULLMicroseconds();
}

void MotionMenuInputReader::ClearQueue() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        // The slots start over with the queue, so the next picture fills slot 0 again.
        output_slot_ = 0;
    }
    changed_.notify_all();
}

// Pictures already queued stay and can still be taken; `WaitForFrame` reports the end only after
// them.
void MotionMenuInputReader::Finish() {
    StopGraph();
    SetFinished(true);
}

}  // namespace MotionMenu
