#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "decoders/graph/filter.h"
#include "decoders/graph/media_sample.h"
#include "decoders/graph/pin.h"

namespace DirectShow {

/// A filter with one input and no output, at which a stream ends. Paused, it takes the first sample and
/// holds the stream there; running, it takes each sample at its time on the graph's reference clock, or at
/// once when the graph has none. It tells the graph of the end of its stream once the last sample's time
/// has come. On a manual clock it takes a few samples ahead of their time and renders each once the clock
/// has reached it and someone looks (`PresentDue`), so that the streaming thread decodes while the clock
/// is moved, and waits only when it is that far ahead.
class RendererFilter : public Filter {
public:
    RendererFilter(const Guid& class_id, std::u16string pin_name);
    ~RendererFilter() override;

    Status Stop() override;
    Status Pause() override;
    Status Run(ReferenceTime stream_start) override;

    bool IsRenderer() const override { return true; }
    bool IsReadyToRun() const override;

    Pin& Input() const { return *input_; }

    /// Renders, in order, the samples taken ahead whose time has come.
    void PresentDue();
    /// How many samples to come a renderer that takes them ahead is waited for, once it has to be: the
    /// clock's mover then moves over them without waiting for each.
    static constexpr std::size_t kRefilled = 4;

    /// Whether it holds `samples` samples whose time is still to come, or its stream has ended: with one,
    /// nothing that is due now can still come to a renderer that takes its samples in order.
    bool IsAhead(std::size_t samples) const;
    /// Whether it renders each sample at its time, rather than storing it or taking it early.
    bool PresentsOnTime() const { return FollowsClock() && TakesAhead() == 0; }
    /// Whether, paused, it holds the streaming thread that brought it its first sample or its end: that
    /// thread brings nothing more, to it or to any other renderer, until the graph runs or stops.
    bool HoldsItsStream() const;

protected:
    virtual Status CheckInputType(const MediaType& type) const = 0;
    /// The connection's type, before any sample.
    virtual void InputConnected(const MediaType& /*type*/) {}
    /// A sample whose time has come, on the streaming thread. A renderer that keeps the data may take the
    /// sample's buffer (`MediaSample::ExchangeBuffer`) rather than copy it: whoever sends a sample writes
    /// its data anew each time.
    virtual void Render(MediaSample& sample) = 0;
    /// The stream has ended, before the graph hears of it.
    virtual void RenderEndOfStream() {}
    /// A sink that stores what it takes, rather than presenting it, need not wait for its time.
    virtual bool FollowsClock() const { return true; }
    /// How long before its time a sample is taken: a sound device takes its sound ahead, into its buffer, so
    /// that the stream's other renderers, fed in file order by the same thread, are not held up by it.
    virtual ReferenceTime TakesAhead() const { return 0; }

private:
    class InputPin;
    Status Receive(MediaSample& sample);
    Status EndOfStream();
    /// Waits until `time` of the stream has come; false when the state changed first.
    bool WaitForTime(std::unique_lock<std::mutex>& lock, ReferenceTime time);
    /// The stream time at which a sample of `start` is taken.
    ReferenceTime TakenAt(ReferenceTime start) const { return start - TakesAhead(); }
    /// Whether it takes samples ahead of their time, as it does on a manual clock.
    bool DecodesAhead() const;
    /// Holds the streaming thread in `Receive` or `EndOfStream` until the state changes, and tells the graph
    /// when it begins to.
    void HoldStream(std::unique_lock<std::mutex>& lock);
    /// Keeps the sample to render at its time, once there is room; false when the state changed first.
    bool TakeAhead(std::unique_lock<std::mutex>& lock, MediaSample& sample);
    void PresentDue(std::unique_lock<std::mutex>& lock);
    bool PrerollAhead();
    void DropAhead();
    void ChangeState(FilterState state);

    Pin* input_ = nullptr;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::stop_source interrupt_;
    bool prerolled_ = false;
    bool end_of_stream_ = false;
    bool holding_ = false;
    ReferenceTime last_stop_ = 0;
    bool has_last_stop_ = false;
    std::deque<MediaSample> ahead_;   ///< Taken ahead of their time, in order.
    std::vector<MediaSample> spare_;  ///< Rendered, kept for their buffers.
};

}  // namespace DirectShow
