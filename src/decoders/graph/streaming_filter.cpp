/*
 * Runs a subclass's `Stream` on one thread, started by pausing a stopped filter and joined on
 * stop, destruction or the next start.
 */
#include "decoders/graph/streaming_filter.h"

#include "decoders/graph/filter_graph.h"

namespace DirectShow {

StreamingFilter::~StreamingFilter() { StopStreaming(); }

Status StreamingFilter::Pause() {
    if (GetState() == FilterState::Stopped) {
        // A thread that ended by itself is still joinable; joining it first keeps its late `ended_
        // = true` from overwriting the reset.
        StopStreaming();
        ended_ = false;
        thread_ = std::jthread([this](std::stop_token stop) {
            try {
                Stream(stop);
            } catch (...) {
                // Nothing may leave the thread: the graph stops on the failure instead.
                if (auto* graph = Graph()) graph->NotifyEvent(EventCodes::kErrorAbort, kUnexpected, 0);
            }
            // Set before the graph is told, so that it finds the stream ended when it looks.
            ended_ = true;
            if (auto* graph = Graph()) graph->ReadinessChanged();
        });
    }
    return Filter::Pause();
}

Status StreamingFilter::Stop() {
    StopStreaming();
    return Filter::Stop();
}

void StreamingFilter::StopStreaming() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

}  // namespace DirectShow
