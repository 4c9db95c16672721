#include "decoders/graph/filter_graph.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_connections.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/renderer_filter.h"
#include "decoders/graph/streaming_filter.h"

namespace DirectShow {
namespace {

// A pause waits this long for every renderer to hold its first sample.
constexpr auto kPrerollWait = std::chrono::seconds(5);
// Once one renderer holds its first sample, the others may wait behind it on the same streaming thread, which
// it holds until the graph runs. The pause is as complete as it gets once every renderer still without one
// is fed only by threads so held or ended; where that cannot be told, as behind a filter that mixes two
// streams, once nothing more has come for this long.
constexpr auto kPrerollSettle = std::chrono::milliseconds(100);
// How long a reader of the position waits for the streams to catch up with the clock.
constexpr auto kPresentationWait = std::chrono::seconds(1);

bool IsConnectedRenderer(const Filter& filter) { return filter.IsRenderer() && IsConnectedAnywhere(filter); }

// A wait of no time only looks: a timed wait would ask the clock, and a clock that stands still, as under a
// fixed faked time, never lets it end.
template <typename Ready>
void WaitWithin(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                std::uint32_t timeout_milliseconds, Ready ready) {
    if (timeout_milliseconds == IMediaEvent::kInfinite)
        changed.wait(lock, ready);
    else if (timeout_milliseconds > 0)
        changed.wait_for(lock, std::chrono::milliseconds(timeout_milliseconds), ready);
}

/// The streaming filters whose threads bring `filter` its samples, found up its inputs; none when a filter
/// on the way has no thread of its own and no input, so that who brings them cannot be told.
std::vector<const StreamingFilter*> FeedingThreads(const Filter& filter) {
    std::vector<const StreamingFilter*> threads;
    std::vector<const Filter*> pending = {&filter};
    std::vector<const Filter*> seen;
    while (!pending.empty()) {
        const Filter* current = pending.back();
        pending.pop_back();
        if (std::ranges::find(seen, current) != seen.end()) continue;
        seen.push_back(current);
        bool fed = false;
        for (const Pin* pin : current->Pins()) {
            if (pin->Direction() != PinDirection::Input || !pin->IsConnected()) continue;
            fed = true;
            const Filter& upstream = pin->ConnectedTo()->GetFilter();
            if (const auto* streaming = dynamic_cast<const StreamingFilter*>(&upstream)) {
                if (std::ranges::find(threads, streaming) == threads.end()) threads.push_back(streaming);
            } else {
                pending.push_back(&upstream);
            }
        }
        if (!fed && current != &filter) return {};
    }
    return threads;
}

}  // namespace

FilterGraph::FilterGraph(FilterCatalog* catalog)
    : catalog_(catalog ? catalog : &FilterCatalog::Instance()),
      time_format_(TimeFormats::kMediaTime),
      clock_(ReferenceClock::Platform()) {}

FilterGraph::~FilterGraph() {
    Stop();
    for (const auto& filter : filters_) {
        for (auto* pin : filter->Pins()) pin->Disconnect();
        filter->SetGraph(nullptr, {});
    }
}

// Running.

std::vector<std::shared_ptr<Filter>> FilterGraph::DownstreamFirst() const {
    // A filter comes after every filter that its outputs feed.
    std::vector<std::shared_ptr<Filter>> ordered;
    std::vector<std::shared_ptr<Filter>> rest = filters_;
    while (!rest.empty()) {
        const auto before = rest.size();
        for (auto it = rest.begin(); it != rest.end();) {
            const bool feeds_pending = [&] {
                for (auto* pin : (*it)->Pins()) {
                    if (pin->Direction() != PinDirection::Output || !pin->IsConnected()) continue;
                    const Filter* downstream = &pin->ConnectedTo()->GetFilter();
                    if (std::any_of(rest.begin(), rest.end(),
                                    [&](const auto& f) { return f.get() == downstream; }))
                        return true;
                }
                return false;
            }();
            if (feeds_pending) {
                ++it;
            } else {
                ordered.push_back(*it);
                it = rest.erase(it);
            }
        }
        if (rest.size() == before) {  // a cycle, which connections cannot make; keep graph order
            ordered.insert(ordered.end(), rest.begin(), rest.end());
            break;
        }
    }
    return ordered;
}

void FilterGraph::StopFilters() {
    for (const auto& filter : DownstreamFirst()) filter->Stop();
}

void FilterGraph::PauseFilters() {
    for (const auto& filter : DownstreamFirst()) filter->Pause();
}

void FilterGraph::RunFilters() {
    for (const auto& filter : DownstreamFirst()) filter->Run(stream_start_);
}

bool FilterGraph::RenderersReady() const {
    // A renderer is ready once it holds its first sample or its end; one whose sources have all ended
    // without reaching it never will be.
    const bool sources_ended = std::all_of(filters_.begin(), filters_.end(), [](const auto& filter) {
        const auto* source = dynamic_cast<const StreamingFilter*>(filter.get());
        return !source || source->IsStreamEnded();
    });
    return sources_ended || std::all_of(filters_.begin(), filters_.end(), [](const auto& filter) {
               return !IsConnectedRenderer(*filter) || filter->IsReadyToRun();
           });
}

bool FilterGraph::PrerollSettled() const {
    struct Fed {
        const RendererFilter* renderer;
        std::vector<const StreamingFilter*> threads;
    };
    std::vector<Fed> renderers;
    for (const auto& filter : filters_) {
        if (!IsConnectedRenderer(*filter)) continue;
        const auto* renderer = dynamic_cast<const RendererFilter*>(filter.get());
        if (!renderer) return false;
        renderers.push_back({renderer, FeedingThreads(*renderer)});
        if (renderers.back().threads.empty()) return false;
    }
    // A renderer fed by one thread alone holds that one.
    const auto held = [&](const StreamingFilter* thread) {
        return std::ranges::any_of(renderers, [&](const Fed& fed) {
            return fed.threads.size() == 1 && fed.threads.front() == thread && fed.renderer->HoldsItsStream();
        });
    };
    return std::ranges::all_of(renderers, [&](const Fed& fed) {
        return fed.renderer->IsReadyToRun() ||
               std::ranges::all_of(fed.threads, [&](const StreamingFilter* thread) {
                   return thread->IsStreamEnded() || held(thread);
               });
    });
}

bool FilterGraph::AnyRendererReady() const {
    return std::any_of(filters_.begin(), filters_.end(), [](const auto& filter) {
        return IsConnectedRenderer(*filter) && filter->IsReadyToRun();
    });
}

void FilterGraph::WaitForRenderers() {
    // The renderers take their own locks to answer, so they are asked outside the graph's.
    const auto deadline = std::chrono::steady_clock::now() + kPrerollWait;
    for (;;) {
        const std::uint64_t seen = ReadinessGeneration();
        if (RenderersReady() || PrerollSettled()) return;
        const auto until = AnyRendererReady()
                               ? std::min(deadline, std::chrono::steady_clock::now() + kPrerollSettle)
                               : deadline;
        std::unique_lock lock(mutex_);
        if (!changed_.wait_until(lock, until, [&] { return readiness_generation_ != seen; })) return;
    }
}

std::uint64_t FilterGraph::ReadinessGeneration() const {
    std::lock_guard lock(mutex_);
    return readiness_generation_;
}

void FilterGraph::ReadinessChanged() {
    {
        std::lock_guard lock(mutex_);
        ++readiness_generation_;
    }
    changed_.notify_all();
}

void FilterGraph::ResetCompletion() {
    std::lock_guard lock(mutex_);
    expected_renderers_.clear();
    for (const auto& filter : filters_)
        if (IsConnectedRenderer(*filter)) expected_renderers_.push_back(filter.get());
    ended_renderers_.clear();
    completed_ = false;
    completion_code_ = 0;
}

Status FilterGraph::Run() {
    if (state_ == FilterState::Running) return kOk;
    // Straight from a stop nothing is shown paused, so the renderers need not have their first samples:
    // with one streaming thread for all the streams of a file, the first renderer holds it until the run.
    if (state_ == FilterState::Stopped) PauseFromStop(false);
    {
        std::lock_guard lock(mutex_);
        const ReferenceTime now = clock_ ? clock_->Now() : 0;
        stream_start_ = now - (paused_at_ - segment_start_);
        state_ = FilterState::Running;
    }
    RunFilters();
    changed_.notify_all();
    return kOk;
}

Status FilterGraph::Pause() {
    if (state_ == FilterState::Paused) return kOk;
    if (state_ == FilterState::Running) {
        const ReferenceTime position = StreamPosition();
        PauseFilters();
        std::lock_guard lock(mutex_);
        paused_at_ = position;
        state_ = FilterState::Paused;
        return kOk;
    }
    PauseFromStop(true);
    return kOk;
}

void FilterGraph::PauseFromStop(bool preroll) {
    PositionSources();
    ResetCompletion();
    {
        std::lock_guard lock(mutex_);
        paused_at_ = segment_start_;
        last_rendered_ = -1;
        state_ = FilterState::Paused;
    }
    PauseFilters();
    if (preroll) WaitForRenderers();
}

Status FilterGraph::Stop() {
    if (state_ == FilterState::Stopped) return kOk;
    const ReferenceTime position = StreamPosition();
    StopFilters();
    {
        std::lock_guard lock(mutex_);
        segment_start_ = position;
        state_ = FilterState::Stopped;
    }
    changed_.notify_all();
    return kOk;
}

Status FilterGraph::GetState(std::uint32_t, FilterState& state) {
    state = state_;
    return kOk;
}

// Presentation, for the renderers.

bool FilterGraph::PresentationTime(ReferenceTime time, ReferenceTime& clock_time) const {
    std::lock_guard lock(mutex_);
    if (!clock_) return false;
    clock_time = stream_start_ + (time - segment_start_);
    return true;
}

bool FilterGraph::WaitForClock(ReferenceTime clock_time, std::stop_token interrupt) {
    std::shared_ptr<ReferenceClock> clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
        if (!clock) return true;
        clock_waits_.insert(clock_time);
        ++readiness_generation_;
    }
    changed_.notify_all();
    const bool reached = clock->WaitUntil(clock_time, std::move(interrupt));
    // A wait that ends leaves fewer renderers waiting ahead, which no one waits for: it wakes no one.
    std::lock_guard lock(mutex_);
    clock_waits_.erase(clock_waits_.find(clock_time));
    return reached;
}

bool FilterGraph::IsDue(ReferenceTime time) const {
    std::lock_guard lock(mutex_);
    return !clock_ || clock_->Now() >= stream_start_ + (time - segment_start_);
}

bool FilterGraph::DecodesAhead() const {
    std::lock_guard lock(mutex_);
    return clock_ && clock_->IsManual();
}

bool FilterGraph::PresentDue(std::size_t samples) {
    std::size_t on_time = 0;
    bool ahead = true;
    for (const auto& filter : filters_) {
        if (!IsConnectedRenderer(*filter)) continue;
        auto& renderer = static_cast<RendererFilter&>(*filter);
        renderer.PresentDue();
        if (!renderer.PresentsOnTime()) continue;
        ++on_time;
        ahead = ahead && renderer.IsAhead(samples);
    }
    return on_time > 0 && ahead;
}

void FilterGraph::WaitForPresentation() {
    const auto deadline = std::chrono::steady_clock::now() + kPresentationWait;
    // A renderer that holds the next sample to come answers at once; one that has to be waited for is
    // waited for until it holds several, so that a mover of the clock that keeps up with the streaming
    // threads is not woken for every sample.
    std::size_t samples = 1;
    for (;; samples = RendererFilter::kRefilled) {
        // Read before the renderers are looked at, so that no change after it goes unseen.
        const std::uint64_t seen = ReadinessGeneration();
        if (state_ == FilterState::Running && PresentDue(samples)) return;
        // The streaming filters answer on their own; the graph's filters change only on the caller's thread.
        const auto streaming =
            static_cast<std::size_t>(std::count_if(filters_.begin(), filters_.end(), [](const auto& filter) {
                const auto* source = dynamic_cast<const StreamingFilter*>(filter.get());
                return source && !source->IsStreamEnded();
            }));
        std::unique_lock lock(mutex_);
        if (state_ != FilterState::Running || !clock_) return;
        const ReferenceTime now = clock_->Now();
        const auto waiting_ahead =
            static_cast<std::size_t>(std::distance(clock_waits_.upper_bound(now), clock_waits_.end()));
        if (waiting_ahead >= streaming) return;
        if (!changed_.wait_until(lock, deadline, [&] { return readiness_generation_ != seen; })) return;
    }
}

void FilterGraph::Rendered(ReferenceTime time) {
    ReferenceTime latest = last_rendered_;
    while (time > latest && !last_rendered_.compare_exchange_weak(latest, time)) {
    }
}

Status FilterGraph::SetSyncSource(std::shared_ptr<ReferenceClock> clock) {
    if (state_ != FilterState::Stopped) return kNotStopped;
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
    return kOk;
}

Status FilterGraph::GetSyncSource(std::shared_ptr<ReferenceClock>& clock) {
    std::lock_guard lock(mutex_);
    clock = clock_;
    return clock ? kOk : kFalse;
}

// Events.

void FilterGraph::PostEvent(const Event& event, const std::function<bool()>& record) {
    Notify notify;
    std::intptr_t instance = 0;
    {
        // A waiter for the completion reads its event next: both change in one hold of the lock.
        std::lock_guard lock(mutex_);
        if (record && !record()) return;
        events_.push_back(event);
        if (notify_flags_ == 0) {
            notify = notify_;
            instance = notify_instance_;
        }
    }
    changed_.notify_all();
    if (notify) notify(instance);
}

void FilterGraph::NotifyEvent(std::int32_t code, std::intptr_t param1, std::intptr_t param2) {
    if (code == EventCodes::kComplete) return;
    if (code != EventCodes::kErrorAbort && code != EventCodes::kUserAbort) {
        PostEvent({code, param1, param2});
        return;
    }
    PostEvent({code, param1, param2}, [&] {
        completed_ = true;
        completion_code_ = code;
        return true;
    });
}

void FilterGraph::RendererEnded(const Filter& renderer) {
    // The second parameter names the renderer that completed the graph.
    PostEvent({EventCodes::kComplete, kOk, reinterpret_cast<std::intptr_t>(&renderer)}, [&] {
        if (completed_ ||
            std::find(ended_renderers_.begin(), ended_renderers_.end(), &renderer) != ended_renderers_.end())
            return false;
        ended_renderers_.push_back(&renderer);
        const bool all =
            std::all_of(expected_renderers_.begin(), expected_renderers_.end(), [&](const Filter* f) {
                return std::find(ended_renderers_.begin(), ended_renderers_.end(), f) !=
                       ended_renderers_.end();
            });
        if (!all) return false;
        completed_ = true;
        completion_code_ = EventCodes::kComplete;
        return true;
    });
}

Status FilterGraph::GetEvent(std::int32_t& code, std::intptr_t& param1, std::intptr_t& param2,
                             std::uint32_t timeout_milliseconds) {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return !events_.empty() || state_ == FilterState::Stopped; };
    WaitWithin(lock, changed_, timeout_milliseconds, ready);
    if (events_.empty()) return kAbort;
    code = events_.front().code;
    param1 = events_.front().param1;
    param2 = events_.front().param2;
    events_.pop_front();
    return kOk;
}

Status FilterGraph::WaitForCompletion(std::uint32_t timeout_milliseconds, std::int32_t& code) {
    code = 0;
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return completed_ || state_ == FilterState::Stopped; };
    WaitWithin(lock, changed_, timeout_milliseconds, ready);
    if (state_ == FilterState::Stopped) return kWrongState;
    if (!completed_) return kAbort;
    code = completion_code_;
    return kOk;
}

Status FilterGraph::FreeEventParams(std::int32_t, std::intptr_t, std::intptr_t) { return kOk; }

Status FilterGraph::SetNotifyWindow(Notify notify, std::intptr_t instance) {
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
    notify_instance_ = instance;
    return kOk;
}

Status FilterGraph::SetNotifyFlags(std::uint32_t flags) {
    if (flags > 1) return kInvalidArgument;
    std::lock_guard lock(mutex_);
    notify_flags_ = flags;
    return kOk;
}

Status FilterGraph::GetNotifyFlags(std::uint32_t& flags) {
    std::lock_guard lock(mutex_);
    flags = notify_flags_;
    return kOk;
}

}  // namespace DirectShow
