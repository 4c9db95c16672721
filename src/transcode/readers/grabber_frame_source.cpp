/*
 * Takes pictures out of a filter graph through a sample grabber and hands them on from a queue
 * that threads share. The renderer is removed, the grabber is connected in its place, and
 * callbacks then bring in buffers and graph events. One mutex guards the queue and the event flag,
 * and one condition, changed_, announces changes to both. Workers are started and joined here,
 * while the work they do is passed in by the caller.
 */
#include "transcode/readers/grabber_frame_source.h"

#include <cstdlib>
#include <optional>

#include "core/errors/qk_x.h"
#include "decoders/graph/filter.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/grabber_facets.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/status.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/sample_grabber_support.h"
#include "pipes/planar_picture.h"
#include "pixmap/win_pixmap.h"

namespace DidedPipes {

using DirectShow::ThrowIfFailed;

namespace {

// A cast from an empty pointer also yields null, so a missing filter and one without the grabber
// interface raise the same error.
DirectShow::ISampleGrabber& GrabberOf(const std::shared_ptr<DirectShow::Filter>& filter) {
    auto* grabber = dynamic_cast<DirectShow::ISampleGrabber*>(filter.get());
    if (!grabber) DirectShow::ThrowGraphError(DirectShow::kPointer);
    return *grabber;
}

}  // namespace

GrabberFrameSource::GrabberFrameSource() = default;

// Joins the workers while the queue, mutex and condition they may use still exist.
GrabberFrameSource::~GrabberFrameSource() { StopWorkers(); }

// Removing a filter from a graph breaks its connections, which frees the feed pin for
// InsertGrabber to connect.
void GrabberFrameSource::RemoveVideoRenderer(DirectShow::Filter& video_renderer,
                                             const DirectShow::Pin& video_feed) {
    ThrowIfFailed(graph_->RemoveFilter(video_renderer));
    DirectShowUtils::SetDVFullResolution(video_feed);
}

std::shared_ptr<DirectShow::Filter> GrabberFrameSource::InsertGrabber(DirectShow::Pin& video_feed,
                                                                      int depth) {
    std::shared_ptr<DirectShow::Filter> null_renderer;
    DirectShowUtils::AddNullRenderer(*graph_, null_renderer);
    DirectShowUtils::AddSampleGrabber(*graph_, grabber_);
    // The wanted type has to be set before Connect, since it limits what the grabber accepts when
    // the pins agree on a format.
    DirectShowUtils::SetGrabberMediaType(*grabber_, depth);
    DirectShow::Pin* grabber_in = DirectShowUtils::GetInputPin(*grabber_, 0);
    if (!grabber_in || !DirectShowUtils::GetOutputPin(*grabber_, 0) || !null_renderer)
        DirectShow::ThrowGraphError(DirectShow::kPointer);
    ThrowIfFailed(graph_->Connect(video_feed, *grabber_in));
    // Only the grabber's input has been connected by this point; its output is not joined to the
    // returned renderer here.
    return null_renderer;
}

void GrabberFrameSource::TakeSourceFormat(const DirectShow::MediaType& video) {
    std::int32_t width = 0, height = 0;
    std::uint16_t bits = 0;
    DirectShowUtils::GetVideoDimensions(video, width, height, bits);
    // Output starts at the source size, overwriting any size set earlier, so SetOutputSize has to
    // come after this call.
    source_width_ = output_width_ = width;
    // The height is negative for pictures stored top row first; -480 becomes 480.
    source_height_ = output_height_ = std::abs(height);
    reader_name_ = "DirectShowFilterGrabber";
}

void GrabberFrameSource::ListenToGrabber() {
    DirectShow::ISampleGrabber& grabber = GrabberOf(grabber_);
    callback_ = std::make_unique<DirectShowUtils::DSGrabberCallBack>();
    // The reader's address travels as an integer and HearBuffer turns it back, so this object must
    // stay at the same address while the callback is set.
    callback_->SetCallback(&HearBuffer, reinterpret_cast<std::intptr_t>(this));
    ThrowIfFailed(grabber.SetCallback(callback_.get(), DirectShow::ISampleGrabber::CallbackKind::Buffer));
    // One-shot mode would stop the graph after its first sample.
    ThrowIfFailed(grabber.SetOneShot(false));
    // The callback has every picture; a copy kept for asking would only cost a copy of each.
    ThrowIfFailed(grabber.SetBufferSamples(false));
}

void GrabberFrameSource::HearBuffer(std::intptr_t context, double time, std::uint8_t* bytes,
                                    std::int32_t length) {
    auto* source = reinterpret_cast<GrabberFrameSource*>(context);
    if (!source) QK_X::ThrowQKErr(QK_X::kAssertionCode, "A frame reader's callback has no reader");
    source->OnBuffer(time, bytes, length);
}

// Reads the type the pins actually agreed on, so the grabber must already be connected. A height
// of -480 gives 480 rows and a true top-first flag.
GrabberFrameSource::BufferLayout GrabberFrameSource::GrabbedLayout() const {
    DirectShow::MediaType type;
    ThrowIfFailed(GrabberOf(grabber_).GetConnectedMediaType(type));
    const std::optional<DirectShow::BitmapInfoHeader> header = DirectShow::FindBitmapHeader(type);
    if (!header) DirectShow::ThrowGraphError(DirectShow::kNotInGraph);
    // A negative height is a picture stored top row first.
    return {header->width, std::abs(header->height), header->height < 0,
            type.subtype == DirectShow::Subtypes::kI420};
}

void GrabberFrameSource::ListenToGraph() {
    // The graph's events wake the same waits as the pictures and the queue do: no wait looks at one of them
    // now and then, which would count on a clock that moves.
    ThrowIfFailed(graph_->SetNotifyWindow(
        [this](std::intptr_t) {
            {
                // Setting the flag under the mutex keeps a waiter from testing it, missing the
                // notification and then sleeping on.
                std::lock_guard lock(mutex_);
                events_announced_ = true;
            }
            changed_.notify_all();
        },
        0));
}

void GrabberFrameSource::ReleaseGraph() {
    // The grabber is told to let go of the callback before callback_ is destroyed below. With no
    // grabber this step does nothing, so a partly built graph can be released too.
    if (auto* grabber = dynamic_cast<DirectShow::ISampleGrabber*>(grabber_.get()))
        grabber->SetCallback(nullptr, DirectShow::ISampleGrabber::CallbackKind::Buffer);
    grabber_.reset();
    graph_.reset();
    callback_.reset();
}

void GrabberFrameSource::StartWorkers(int count, const std::function<void(std::stop_token)>& body) {
    // Each jthread passes its own stop token to its copy of the body.
    for (int worker = 0; worker < count; ++worker) workers_.emplace_back(body);
}

void GrabberFrameSource::StopWorkers() {
    // All are asked to stop before the first join, so they wind down together rather than one
    // after another. Nothing is notified here, so a waiting body must end its wait on its stop
    // token.
    for (std::jthread& worker : workers_) worker.request_stop();
    workers_.clear();  // each joins as it goes
}

// Never waits: an empty queue gives null at once, and nobody is notified because nothing changed.
std::unique_ptr<WinPIPixmap> GrabberFrameSource::GetCurrentFrame() {
    std::unique_ptr<WinPIPixmap> picture;
    {
        const std::lock_guard lock(mutex_);
        if (queue_.empty()) return nullptr;
        picture = std::move(queue_.front().picture);
        queue_.pop_front();
    }
    // Announced after the lock is released, so a woken thread need not block on it at once;
    // waiters can then see the shorter queue.
    changed_.notify_all();
    return picture;
}

// The count holds only for the moment of the lock; other threads may change the queue before the
// caller uses it.
std::int32_t GrabberFrameSource::GetFramesPending() {
    const std::lock_guard lock(mutex_);
    return static_cast<std::int32_t>(queue_.size());
}

}  // namespace DidedPipes
