#include "decoders/graph/renderer_filter.h"

#include "decoders/graph/filter_graph.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {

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

void RendererFilter::ChangeState(FilterState state) {
    {
        std::lock_guard lock(mutex_);
        if (state == FilterState::Stopped || GetState() == FilterState::Stopped) {
            prerolled_ = false;
            end_of_stream_ = false;
            has_last_stop_ = false;
        }
        SetState(state);
        interrupt_.request_stop();
        interrupt_ = std::stop_source();
    }
    changed_.notify_all();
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

Status RendererFilter::Receive(MediaSample& sample) {
    if (sample.IsPreroll()) return kOk;
    bool shown = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        switch (GetState()) {
            case FilterState::Stopped: return kWrongState;
            case FilterState::Paused:
                if (!prerolled_ && !shown) {
                    // The first sample is shown at once, as the picture of the paused graph.
                    prerolled_ = true;
                    shown = true;
                    Render(sample);
                    if (auto* graph = Graph()) {
                        if (sample.HasTime()) graph->Rendered(sample.GetStart());
                        lock.unlock();
                        graph->ReadinessChanged();
                        lock.lock();
                    }
                    continue;
                }
                changed_.wait(lock);
                continue;
            case FilterState::Running:
                if (!shown && sample.HasTime() && !WaitForTime(lock, sample.GetStart() - TakesAhead()))
                    continue;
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
        if (state == FilterState::Stopped) return kWrongState;
        if (state == FilterState::Paused) {
            if (!end_of_stream_) {
                end_of_stream_ = true;
                if (auto* graph = Graph()) {
                    lock.unlock();
                    graph->ReadinessChanged();
                    lock.lock();
                    // The state may have changed while the lock was given up, and its notice gone by.
                    continue;
                }
            }
            changed_.wait(lock);
            continue;
        }
        // Running: the end comes when the last sample's time is over.
        if (has_last_stop_ && !WaitForTime(lock, last_stop_)) continue;
        end_of_stream_ = true;
        RenderEndOfStream();
        lock.unlock();
        if (auto* graph = Graph()) graph->RendererEnded(*this);
        return kOk;
    }
}

}  // namespace DirectShow
