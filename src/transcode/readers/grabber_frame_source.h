#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "pipes/planar_picture.h"
#include "transcode/readers/frame_reader_base.h"

namespace DirectShow {
class Filter;
class FilterGraph;
class Pin;
struct MediaType;
}  // namespace DirectShow

namespace DirectShowUtils {
class DSGrabberCallBack;
}

namespace DidedPipes {

/// What the frame readers that play a filter graph into a sample grabber share: the graph and its grabber,
/// the callback that hands each grabbed buffer to `OnBuffer` on the graph's streaming thread, a bounded
/// queue of timed pictures that the reader's taker empties, the stop source of the current run, and a pool
/// of worker threads.
///
/// A reader over it is the policy: how the graph is built, how grabbed buffers become pictures and frames,
/// how long the queue may grow, and when the graph runs, pauses and loops. `mutex_` guards the queue and
/// whatever state of the reader the streaming thread shares; `changed_` is told of every change to it.
class GrabberFrameSource : public FrameReaderFilterSyncBase {
public:
    GrabberFrameSource();
    ~GrabberFrameSource() override;
    GrabberFrameSource(const GrabberFrameSource&) = delete;
    GrabberFrameSource& operator=(const GrabberFrameSource&) = delete;

    /// The oldest waiting picture, which the caller then owns; null when none waits.
    std::unique_ptr<WinPIPixmap> GetCurrentFrame() override;
    /// The pictures in the queue.
    std::int32_t GetFramesPending() override;

protected:
    /// A picture made of a grabbed buffer, and its time in seconds.
    struct TimedPicture {
        double time = 0;
        std::unique_ptr<WinPIPixmap> picture;
        /// In place of `picture`, for a grabber of planar pictures.
        std::unique_ptr<PlanarPicture> planar;
    };
    /// How the grabber's buffers lie.
    struct BufferLayout {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool top_row_first = false;
        /// Planar 4:2:0 YUV (I420), rows top first; else 24-bit or 32-bit pixels.
        bool planar = false;
    };

    /// Called on the graph's streaming thread for each grabbed buffer; `time` is in seconds.
    virtual void OnBuffer(double time, const std::uint8_t* bytes, std::int32_t length) = 0;

    /// Takes the video renderer out of the graph, and asks the DV decoder, if it is one that feeds it
    /// through `video_feed`, for whole pictures.
    void RemoveVideoRenderer(DirectShow::Filter& video_renderer, const DirectShow::Pin& video_feed);
    /// Puts a sample grabber of `depth` bits where the video renderer was, fed by `video_feed`. Gives the
    /// null renderer that it adds for the grabber to feed.
    std::shared_ptr<DirectShow::Filter> InsertGrabber(DirectShow::Pin& video_feed, int depth);
    /// Takes the source's picture size from the type of its video, makes it the output size too, and names
    /// the reader as one of the graph's grabber.
    void TakeSourceFormat(const DirectShow::MediaType& video);
    /// Makes the grabber hand every buffer, as it passes, to `OnBuffer`. Throws when there is no grabber.
    void ListenToGrabber();
    /// The layout of the grabber's buffers, as its connection gives it. Throws when it has none.
    BufferLayout GrabbedLayout() const;
    /// Lets the grabber go quiet and forgets the graph.
    void ReleaseGraph();
    /// Makes the graph's events set `events_announced_` and wake the waits on `changed_`, until the graph's
    /// notice is set again.
    void ListenToGraph();

    /// The stop token of the current run. Under `mutex_`.
    std::stop_token RunStopToken() const { return run_.get_token(); }
    /// Asks the current run to stop, which wakes every wait on its token. Under `mutex_`.
    void RequestRunStop() { run_.request_stop(); }
    /// A new run, not yet asked to stop. Under `mutex_`.
    void StartNewRun() { run_ = std::stop_source(); }

    /// Starts `count` workers, each running `body` until its stop token is asked to stop.
    void StartWorkers(int count, const std::function<void(std::stop_token)>& body);
    /// Asks the workers to stop and waits for them.
    void StopWorkers();

    std::shared_ptr<DirectShow::FilterGraph> graph_;
    std::shared_ptr<DirectShow::Filter> grabber_;

    // Shared with the streaming thread and the workers.
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<TimedPicture> queue_;
    bool events_announced_ = false;  ///< The graph has announced an event since it was last looked at.

private:
    static void HearBuffer(std::intptr_t context, double time, std::uint8_t* bytes, std::int32_t length);

    std::unique_ptr<DirectShowUtils::DSGrabberCallBack> callback_;
    std::stop_source run_;
    std::vector<std::jthread> workers_;
};

}  // namespace DidedPipes
