#include "transcode/readers/ds_grabber_frame_reader.h"

#include <algorithm>
#include <cmath>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "core/os/time.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/media_event.h"
#include "decoders/timeline/render_engine.h"
#include "decoders/timeline/timeline.h"
#include "pipes/planar_picture.h"
#include "pipes/plugin_encoder_pu_bitmap.h"
#include "pixmap/win_pixmap.h"
#include "platform/encoding/picture_scaler.h"
#include "platform/memory.h"
#include "platform/thread_priority.h"

// How the reader plays its graph and hands on its frames. The graph is built in ds_grabber_graph.cpp, and
// its buffers become pictures in ds_grabber_pictures.cpp.

namespace DidedPipes {

using DirectShow::ThrowIfFailed;
namespace EventCodes = DirectShow::EventCodes;

namespace {

/// Pictures are scaled side by side, as fast as a film's are decoded.
constexpr int kScalingThreads = 3;
/// The last frames of the edit lie less than this before its last frame time.
constexpr double kLastFrameMargin = 0.01668;

bool IsFailureEvent(std::int32_t code) {
    return code == EventCodes::kErrorAbort || code == EventCodes::kUserAbort ||
           code == EventCodes::kStreamErrorStopped || code == EventCodes::kStreamBufferReadFailure;
}

}  // namespace

std::uint64_t DSGrabberFrameReaderFilterSync::last_report_ = 0;

DSGrabberFrameReaderFilterSync::DSGrabberFrameReaderFilterSync(std::uint32_t progress_step,
                                                               std::uint64_t interval)
    : progress_step_(progress_step == 0 ? 1 : progress_step), progress_interval_(interval) {}

DSGrabberFrameReaderFilterSync::~DSGrabberFrameReaderFilterSync() {
    Shutdown();
    if (graph_) {
        graph_->SetNotifyWindow({}, 0);
        graph_->Stop();
    }
    ClearQueue();
}

void DSGrabberFrameReaderFilterSync::SetSource(const FileSpec& source) {
    FileSpec resolved = source.IsAlias() ? source.ResolveAlias() : source;
    if (!resolved.IsValid() || !resolved.Exists()) QK_X::ThrowDVDErr(msg::kSourceMissingCode);
    source_ = resolved;
    source_path_ = resolved.FullPath();
    std::string extension = resolved.Extension();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    timeline_ = extension == "xtl";
}

void DSGrabberFrameReaderFilterSync::Prepare() {
    // A later pass finds the graph already grabbing.
    Shutdown();
    // Each frame's pictures are allocated as the last ones are freed.
    platform::KeepFreedPictureBlocks();
    PrepareScaling();
    if (!grabber_) BuildGrabbingGraph();

    buffer_ = GrabbedLayout();
    if (buffer_.planar != planar_) DirectShow::ThrowGraphError(DirectShow::kUnexpected);
    ListenToGrabber();
    ListenToGraph();

    // Pictures that come at the output's size, from the source or from a decoder that scaled them, are
    // taken as they are.
    decoded_at_output_size_ =
        !Crops() && buffer_.width == GetOutputWidth() && buffer_.height == GetOutputHeight();
    places_on_arrival_ = PlacesOnArrival();
    frames_delivered_ = 0;
    current_time_ = edit_start_;
    last_frame_time_ = edit_end_ - 1 / capture_rate_;
    sample_time_base_ = edit_start_;
    ClearQueue();
    SeekToStartFrame();
    // The pass before can end just after its last look at the events: its completion would end this run
    // before it starts.
    DiscardEvents();
    {
        std::lock_guard lock(mutex_);
        finished_ = false;
        StartNewRun();
        source_ended_ = false;
        failure_.reset();
        pictures_received_ = 0;
        // The first run measures the rate from its own first pictures, which it goes on to make.
        measuring_ = measured_rate_ == 0;
        measured_times_.clear();
        run_refusal_.reset();
    }
    const bool measures = measured_rate_ == 0;
    StartWorkers(kScalingThreads, [this](std::stop_token stop) { ScalePictures(std::move(stop)); });
    worker_ = std::jthread([this] { HandleEvents(); });
    if (measures) MeasureRate();
}

void DSGrabberFrameReaderFilterSync::MeasureRate() {
    std::vector<double> times;
    std::optional<std::int32_t> refusal;
    {
        std::unique_lock lock(mutex_);
        // A queue at its high level holds two pictures at least: enough to know, when nothing takes the
        // frames of a slow source before the rate is known.
        changed_.wait(lock, [&] {
            return measured_times_.size() >= kMeasuredPictures || source_ended_ || failure_ ||
                   FramesInHand() >= kHighLevel;
        });
        measuring_ = false;
        times.swap(measured_times_);
        refusal = run_refusal_;
    }
    if (times.empty()) {
        Shutdown();
        if (refusal) ThrowFailure(*refusal);
        QK_X::ThrowDVDErr(msg::kTooFewPictures.code);
    }
    rate_mode_ = 0;
    const double span = times.back() - times.front();
    measured_rate_ = span > 0 ? static_cast<double>(times.size() - 1) / span : capture_rate_;
    if (measured_rate_ > capture_rate_ * 1.01) {
        rate_mode_ = 1;
    } else if (measured_rate_ < capture_rate_ * 0.99) {
        rate_mode_ = 2;
    }
}

bool DSGrabberFrameReaderFilterSync::TakeEvents() {
    std::int32_t code = 0;
    std::intptr_t first = 0, second = 0;
    bool ended = false;
    while (graph_->GetEvent(code, first, second, 0) == DirectShow::kOk) {
        if (code == EventCodes::kComplete) ended = true;
        if (IsFailureEvent(code)) {
            ended = true;
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = first < 0 ? static_cast<std::int32_t>(first) : DirectShow::kFail;
        }
        graph_->FreeEventParams(code, first, second);
    }
    return ended;
}

void DSGrabberFrameReaderFilterSync::DiscardEvents() {
    std::int32_t code = 0;
    std::intptr_t first = 0, second = 0;
    while (graph_->GetEvent(code, first, second, 0) == DirectShow::kOk)
        graph_->FreeEventParams(code, first, second);
}

void DSGrabberFrameReaderFilterSync::SeekToStartFrame() {
    // The frames end at the edit end by themselves. Where the source's clock jumps, its pictures after the
    // jump lie beyond the edit end in its own time, and beyond the length that its container tells when
    // its last pictures carry no time of their own: the graph runs on to the source's last picture.
    ThrowIfFailed(graph_->SetStopTime(DirectShow::kNoStopTime));
    ThrowIfFailed(graph_->SetCurrentPosition(edit_start_));
}

void DSGrabberFrameReaderFilterSync::HandleEvents() {
    bool paused = false;
    const auto finish = [&](bool ended) {
        {
            std::unique_lock lock(mutex_);
            // The last picture lasts its own frame.
            if (ended && held_) AddHeldPicture(lock, held_->frame + 1, false);
            source_ended_ = source_ended_ || ended;
            RequestRunStop();
        }
        changed_.notify_all();
        graph_->Stop();
    };
    if (const std::int32_t ran = graph_->Run(); DirectShow::Failed(ran)) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = DirectShow::kFail;
            run_refusal_ = ran;
        }
        finish(true);
        return;
    }
    // Watching the graph gives way to the rest of the machine; a system that will not lower it loses nothing.
    platform::LowerThreadPriority();
    while (true) {
        if (TakeEvents()) return finish(true);
        std::size_t level = 0;
        {
            std::unique_lock lock(mutex_);
            const std::stop_token stop = RunStopToken();
            // Woken by an event, by a stop, or by a queue that asks the graph to run or to pause.
            changed_.wait(lock, stop, [&] {
                const std::size_t queued = FramesInHand();
                return events_announced_ || (paused ? queued < kLowLevel : queued > kHighLevel);
            });
            if (stop.stop_requested()) break;
            events_announced_ = false;
            level = FramesInHand();
        }
        if (level < kLowLevel && paused) {
            graph_->Run();
            paused = false;
        } else if (level > kHighLevel && !paused) {
            graph_->Pause();
            paused = true;
        }
    }
    finish(false);
}

void DSGrabberFrameReaderFilterSync::ReportProgress(OpenTickler& tickler, std::int64_t frame_number) {
    const std::uint64_t now = ULLMicroseconds();
    if (frame_number % progress_step_ == 1 || now - last_report_ >= progress_interval_) {
        tickler.Tickle(frame_number);
        last_report_ = now;
    }
}

std::int64_t DSGrabberFrameReaderFilterSync::Process(OpenTickler tickler, std::int64_t count) {
    if (!output_.IsConnected() || count <= 0) return 0;
    std::int64_t delivered = 0;
    // A source of a single picture still gives its frame.
    while (current_time_ < last_frame_time_ - kLastFrameMargin || frames_delivered_ == 0) {
        ReportProgress(tickler, static_cast<std::int64_t>(std::floor(current_time_ * capture_rate_ + 0.5)));
        if (tickler.IsCancelled()) break;

        TimedPicture sample;
        {
            std::unique_lock lock(mutex_);
            // The source has ended only once every picture that it gave has been made.
            const auto drained = [&] { return source_ended_ && pending_.empty() && scaling_ == 0; };
            changed_.wait(lock, [&] { return !queue_.empty() || drained() || failure_; });
            if (failure_) {
                const std::int32_t status = *failure_;
                const std::uint32_t received = pictures_received_;
                lock.unlock();
                if (received == 0) QK_X::ThrowDVDErr(msg::kTooFewPictures.code);
                ThrowFailure(status);
            }
            if (queue_.empty()) break;  // the source has ended
            sample = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        current_time_ = sample.time;
        output_.GetConnection()->push_back(
            sample.planar
                ? std::make_unique<PluginEncoderPUBitmap>(std::move(sample.planar), frames_delivered_, 1)
                : std::make_unique<PluginEncoderPUBitmap>(std::move(sample.picture), frames_delivered_));
        ++frames_delivered_;
        if (++delivered >= count) break;
    }
    return delivered;
}

void DSGrabberFrameReaderFilterSync::ThrowFailure(std::int32_t status) const {
    DirectShow::ThrowGraphError(status);
}

void DSGrabberFrameReaderFilterSync::Finish() {
    Shutdown();
    ClearQueue();
}

void DSGrabberFrameReaderFilterSync::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        RequestRunStop();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The scaling threads stop once the streaming thread and the worker give them no more.
    StopWorkers();
    finished_ = true;
}

std::int32_t DSGrabberFrameReaderFilterSync::GetFramesPending() {
    std::lock_guard lock(mutex_);
    return static_cast<std::int32_t>(FramesInHand());
}

void DSGrabberFrameReaderFilterSync::ClearQueue() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        pending_.clear();
        held_.reset();
        last_picture_time_.reset();
        frames_added_ = 0;
        frames_queued_ = 0;
    }
    frame_queued_.notify_all();
    changed_.notify_all();
}

}  // namespace DidedPipes
