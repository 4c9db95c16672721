#pragma once

#include <stop_token>
#include <thread>

#include "decoders/graph/filter.h"

namespace DirectShow {

/// A filter that pushes samples downstream from one thread of its own: a source, or a splitter that
/// reads its input. The thread starts when the filter leaves the stopped state and is asked to stop and
/// joined when it returns to it; it ends by itself at the end of the stream.
class StreamingFilter : public Filter {
public:
    using Filter::Filter;
    ~StreamingFilter() override;

    Status Stop() override;
    Status Pause() override;

    /// Whether the thread has ended, or never started.
    bool IsStreamEnded() const { return ended_; }

protected:
    /// The thread's work: push samples, then the end of stream, until there are no more or `stop` is
    /// asked. A read failure sends `EventCodes::kStreamErrorStopped` to the graph before the end of stream.
    /// An exception that it lets out stops the graph with `EventCodes::kErrorAbort`.
    virtual void Stream(std::stop_token stop) = 0;

    /// Joins the thread; for subclasses whose destructors must stop it before their members go.
    void StopStreaming();

private:
    std::jthread thread_;
    std::atomic<bool> ended_ = true;
};

}  // namespace DirectShow
