/*
 * Writes the bytes of incoming samples to a stream target and records the span of time they cover.
 * The target and the choice of video or audio are set from outside, and connection checks and
 * rendering then follow them. `mutex_` guards all of this state, as the setters and queries may
 * run beside the streaming thread. A failed write silences the target and is reported to the graph
 * as an abort.
 */
#include "decoders/filters/rt_stream_sink.h"

#include <algorithm>

#include "decoders/graph/filter_graph.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_event.h"
#include "decoders/graph/media_sample.h"
#include "storage/rtstream/rt_stream.h"

namespace DirectShow {
namespace {

bool IsVideo(const MediaType& type) {
    return type.majorType == MediaTypes::kVideo ||
           (type.majorType == MediaTypes::kMPEG2PES && type.subtype == Subtypes::kMPEG2Video);
}

// A PES stream of any subtype other than MPEG-2 video counts as audio.
bool IsAudio(const MediaType& type) {
    return type.majorType == MediaTypes::kAudio ||
           (type.majorType == MediaTypes::kMPEG2PES && !IsVideo(type));
}

}  // namespace

RTStreamSink::RTStreamSink() : RendererFilter(Classes::kRTStreamSink, u"Input") {}

// A new target also clears the failure mark, so writing resumes after an earlier target failed.
Status RTStreamSink::SetTarget(rt_stream* target) {
    if (!target) return kPointer;
    std::lock_guard lock(mutex_);
    target_ = target;
    target_failed_ = false;
    return kOk;
}

Status RTStreamSink::TakeVideoOnly() {
    std::lock_guard lock(mutex_);
    takes_ = Takes::Video;
    return kOk;
}

Status RTStreamSink::TakeAudioOnly() {
    std::lock_guard lock(mutex_);
    takes_ = Takes::Audio;
    return kOk;
}

// Gives 0 and 0 until a sample with a time has arrived, and still succeeds.
Status RTStreamSink::GetTimeRange(std::int64_t& start, std::int64_t& stop) {
    std::lock_guard lock(mutex_);
    start = has_range_ ? start_ : 0;
    stop = has_range_ ? stop_ : 0;
    return kOk;
}

Status RTStreamSink::GetWritePosition(std::int64_t& position) {
    std::lock_guard lock(mutex_);
    position = target_ ? target_->get_write_pos() : 0;
    return kOk;
}

// Only a pause from the stopped state starts a new range; pausing a running graph keeps the one
// gathered so far.
Status RTStreamSink::Pause() {
    if (GetState() == FilterState::Stopped) {
        std::lock_guard lock(mutex_);
        has_range_ = false;
    }
    return RendererFilter::Pause();
}

Status RTStreamSink::CheckInputType(const MediaType& type) const {
    std::lock_guard lock(mutex_);
    switch (takes_) {
        case Takes::Video: return IsVideo(type) ? kOk : kTypeNotAccepted;
        case Takes::Audio: return IsAudio(type) ? kOk : kTypeNotAccepted;
        case Takes::Both: return IsVideo(type) || IsAudio(type) ? kOk : kTypeNotAccepted;
    }
    return kTypeNotAccepted;
}

void RTStreamSink::Render(MediaSample& sample) {
    std::unique_lock lock(mutex_);
    // The range grows even without a working target. Samples of 0 to 400000 and 800000 to 1200000
    // give 0 to 1200000, gap included.
    if (sample.HasTime()) {
        start_ = has_range_ ? std::min(start_, sample.GetStart()) : sample.GetStart();
        stop_ = has_range_ ? std::max(stop_, sample.GetStop()) : sample.GetStop();
        has_range_ = true;
    }
    if (!target_ || target_failed_) return;
    const auto written = target_->write(sample.Data());
    if (written.moved_all(sample.GetActualDataLength())) return;
    // Later samples are then skipped, so the graph hears of the failure once per target. A short
    // write that reports no error is passed on as `kFail`.
    target_failed_ = true;
    // Released before the graph is told, so that its response can call methods here that take the
    // lock.
    lock.unlock();
    // The target cannot take more: a full disk, say. The graph stops on it.
    if (auto* graph = Graph())
        graph->NotifyEvent(EventCodes::kErrorAbort, written.ok() ? kFail : written.status, 0);
}

}  // namespace DirectShow
