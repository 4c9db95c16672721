#include "decoders/graph/renderer_filter.h"

#include <optional>
#include <utility>

#include "core/util/scope_exit.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {
namespace {

// On a manual clock a renderer holds this many samples ahead of their time (a third of a second of PAL
// pictures), and once it is full its streaming thread waits until half of them are due: it is woken once
// for every few samples, not once a sample, and decodes while the clock's mover looks at the others.
constexpr std::size_t kSamplesAhead = 8;
constexpr std::size_t kRefillAt = kSamplesAhead / 2;
static_assert(RendererFilter::kRefilled <= kSamplesAhead,
              "a renderer must be able to hold what it is waited for");

/// Gives `to` what the sender had set on `from`, but for its data: its sample goes on as it was.
void CopyDescription(const MediaSample& from, MediaSample& to) {
    to.Reserve(from.GetSize());
    to.SetActualDataLength(from.GetActualDataLength());
    to.SetPending(nullptr);
    if (from.HasTime())
        to.SetTime(from.GetStart(), from.GetStop());
    else
        to.ClearTime();
    to.SetSyncPoint(from.IsSyncPoint());
    to.SetDiscontinuity(from.IsDiscontinuity());
    to.SetPreroll(from.IsPreroll());
    const MediaType* type = from.GetMediaType();
    to.SetMediaType(type ? std::optional<MediaType>(*type) : std::nullopt);
    to.SetBytePosition(from.GetBytePosition());
}

}  // namespace

class RendererFilter::InputPin : public Pin {
public:
    InputPin(RendererFilter& owner, std::u16string name)
        : Pin(owner, std::move(name), PinDirection::Input), renderer_(owner) {}

    Status CheckMediaType(const MediaType& type) const override { return renderer_.CheckInputType(type); }
    Status Receive(MediaSample& sample) override { return renderer_.Receive(sample); }
    Status EndOfStream() override { return renderer_.EndOfStream(); }

protected:
    Status CompleteConnect(Pin&, const MediaType& type) override {
        renderer_.InputConnected(type);
        return kOk;
    }

private:
    RendererFilter& renderer_;
};

RendererFilter::RendererFilter(const Guid& class_id, std::u16string pin_name) : Filter(class_id) {
    input_ = &AddPin(std::make_unique<InputPin>(*this, std::move(pin_name)));
}

RendererFilter::~RendererFilter() { RemoveAllPins(); }

bool RendererFilter::IsReadyToRun() const {
    std::lock_guard lock(mutex_);
    return prerolled_ || end_of_stream_ || !input_->IsConnected();
}

bool RendererFilter::HoldsItsStream() const {
    std::lock_guard lock(mutex_);
    return holding_ && GetState() == FilterState::Paused;
}

void RendererFilter::HoldStream(std::unique_lock<std::mutex>& lock) {
    if (!holding_) {
        holding_ = true;
        if (auto* graph = Graph()) {
            lock.unlock();
            graph->ReadinessChanged();
            lock.lock();
            // The state may have changed while the lock was given up, and its notice gone by.
            return;
        }
    }
    changed_.wait(lock);
}

void RendererFilter::ChangeState(FilterState state) {
    bool prerolled = false;
    {
        std::unique_lock lock(mutex_);
        if (state != FilterState::Running) {
            PresentDue(lock);
            if (state == FilterState::Paused) prerolled = PrerollAhead();
        } else {
            // The picture held for a pause is the pause's: the next pause shows the sample that comes next,
            // whether or not the first sample came before the graph ran.
            prerolled_ = false;
        }
        if (state == FilterState::Stopped || GetState() == FilterState::Stopped) {
            prerolled_ = false;
            end_of_stream_ = false;
            has_last_stop_ = false;
            DropAhead();
        }
        SetState(state);
        interrupt_.request_stop();
        interrupt_ = std::stop_source();
    }
    changed_.notify_all();
    if (prerolled)
        if (auto* graph = Graph()) graph->ReadinessChanged();
}

// Paused from running, a renderer that has not yet held a paused graph's picture shows the sample that comes
// next, as it does when its streaming thread holds that sample for its time and is stopped from waiting.
bool RendererFilter::PrerollAhead() {
    if (prerolled_ || ahead_.empty() || GetState() != FilterState::Running) return false;
    MediaSample& sample = ahead_.front();
    Render(sample);
    if (auto* graph = Graph()) graph->Rendered(sample.GetStart());
    spare_.push_back(std::move(sample));
    ahead_.pop_front();
    prerolled_ = true;
    return true;
}

Status RendererFilter::Stop() {
    ChangeState(FilterState::Stopped);
    return kOk;
}

Status RendererFilter::Pause() {
    ChangeState(FilterState::Paused);
    return kOk;
}

Status RendererFilter::Run(ReferenceTime) {
    ChangeState(FilterState::Running);
    return kOk;
}

bool RendererFilter::WaitForTime(std::unique_lock<std::mutex>& lock, ReferenceTime time) {
    auto* graph = Graph();
    ReferenceTime due = 0;
    if (!graph || !FollowsClock() || !graph->PresentationTime(time, due)) return true;
    const auto interrupt = interrupt_.get_token();
    lock.unlock();
    const bool reached = graph->WaitForClock(due, interrupt);
    lock.lock();
    return reached;
}

bool RendererFilter::DecodesAhead() const {
    const auto* graph = Graph();
    return graph && FollowsClock() && graph->DecodesAhead();
}

bool RendererFilter::TakeAhead(std::unique_lock<std::mutex>& lock, MediaSample& sample) {
    PresentDue(lock);
    while (ahead_.size() >= kSamplesAhead) {
        if (!WaitForTime(lock, TakenAt(ahead_[kSamplesAhead - kRefillAt].GetStart()))) return false;
        PresentDue(lock);
    }
    MediaSample kept;
    if (!spare_.empty()) {
        kept = std::move(spare_.back());
        spare_.pop_back();
    }
    // The sample is kept without a copy of its data; the sender's goes on with a spare buffer.
    std::swap(kept, sample);
    CopyDescription(kept, sample);
    ahead_.push_back(std::move(kept));
    // A reader of the position that has to wait for this renderer waits until it holds several samples to
    // come. The clock stands still while it waits, so every sample taken since is one of them.
    if (ahead_.size() == kRefilled)
        if (auto* graph = Graph()) graph->ReadinessChanged();
    return true;
}

void RendererFilter::PresentDue() {
    std::unique_lock lock(mutex_);
    PresentDue(lock);
}

void RendererFilter::PresentDue(std::unique_lock<std::mutex>&) {
    auto* graph = Graph();
    while (!ahead_.empty() && GetState() == FilterState::Running &&
           (!graph || graph->IsDue(TakenAt(ahead_.front().GetStart())))) {
        MediaSample& sample = ahead_.front();
        Render(sample);
        if (graph) graph->Rendered(sample.GetStart());
        spare_.push_back(std::move(sample));
        ahead_.pop_front();
    }
}

bool RendererFilter::IsAhead(std::size_t samples) const {
    std::lock_guard lock(mutex_);
    if (end_of_stream_) return true;
    const auto* graph = Graph();
    // Taken in order, they are all to come when the first is.
    return !ahead_.empty() && ahead_.size() >= samples && graph &&
           !graph->IsDue(TakenAt(ahead_.front().GetStart()));
}

void RendererFilter::DropAhead() {
    ahead_.clear();
    spare_.clear();
}

Status RendererFilter::Receive(MediaSample& sample) {
    if (sample.IsPreroll()) return kOk;
    bool shown = false;
    std::unique_lock lock(mutex_);
    const auto let_go = ScopeExit([this] { holding_ = false; });
    for (;;) {
        switch (GetState()) {
            case FilterState::Stopped: return kWrongState;
            case FilterState::Paused:
                if (!prerolled_ && !shown) {
                    // The first sample is shown at once, as the picture of the paused graph, whose
                    // streaming thread it then holds.
                    prerolled_ = true;
                    shown = true;
                    holding_ = true;
                    Render(sample);
                    if (auto* graph = Graph()) {
                        if (sample.HasTime()) graph->Rendered(sample.GetStart());
                        lock.unlock();
                        graph->ReadinessChanged();
                        lock.lock();
                    }
                    continue;
                }
                HoldStream(lock);
                continue;
            case FilterState::Running:
                if (!shown && sample.HasTime() && DecodesAhead()) {
                    const ReferenceTime stop = sample.GetStop();
                    if (!TakeAhead(lock, sample)) continue;
                    last_stop_ = stop;
                    has_last_stop_ = true;
                    return kOk;
                }
                if (!shown && sample.HasTime() && !WaitForTime(lock, TakenAt(sample.GetStart()))) continue;
                if (!shown) {
                    Render(sample);
                    if (sample.HasTime())
                        if (auto* graph = Graph()) graph->Rendered(sample.GetStart());
                }
                if (sample.HasTime()) {
                    last_stop_ = sample.GetStop();
                    has_last_stop_ = true;
                }
                return kOk;
        }
    }
}

Status RendererFilter::EndOfStream() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto state = GetState();
        if (state == FilterState::Stopped) {
            holding_ = false;
            return kWrongState;
        }
        if (state == FilterState::Paused) {
            // The end makes it ready, and it holds the streaming thread as a first sample would.
            end_of_stream_ = true;
            HoldStream(lock);
            continue;
        }
        // Running: what was taken ahead is rendered at its time, and the end comes when the last sample's
        // time is over.
        if (!ahead_.empty()) {
            if (WaitForTime(lock, TakenAt(ahead_.front().GetStart()))) PresentDue(lock);
            continue;
        }
        if (has_last_stop_ && !WaitForTime(lock, last_stop_)) continue;
        end_of_stream_ = true;
        holding_ = false;
        RenderEndOfStream();
        lock.unlock();
        if (auto* graph = Graph()) graph->RendererEnded(*this);
        return kOk;
    }
}

}  // namespace DirectShow
