/*
 * Watches samples on their way through without changing them. Connection first filters by the
 * wanted type; then Transform, for each sample, copies the data if buffering is on, calls the
 * callback and lets the sample continue. In one-shot mode it ends the stream after the first
 * sample, until Stop rearms it. The settings, the copy and the shot flag share one mutex.
 */
#include "decoders/filters/sample_grabber.h"

#include <algorithm>

#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {

SampleGrabber::SampleGrabber() : PassThroughFilter(Classes::kSampleGrabber, u"Input", u"Output") {}

Status SampleGrabber::SetOneShot(bool one_shot) {
    std::lock_guard lock(mutex_);
    one_shot_ = one_shot;
    return kOk;
}

Status SampleGrabber::SetMediaType(const MediaType& type) {
    std::lock_guard lock(mutex_);
    wanted_ = type;
    return kOk;
}

Status SampleGrabber::GetConnectedMediaType(MediaType& type) { return Input().ConnectionMediaType(type); }

Status SampleGrabber::SetBufferSamples(bool buffer) {
    std::lock_guard lock(mutex_);
    buffer_samples_ = buffer;
    return kOk;
}

Status SampleGrabber::GetCurrentBuffer(std::int32_t& size, std::uint8_t* buffer) {
    std::lock_guard lock(mutex_);
    if (!buffer_samples_) return kInvalidArgument;
    if (!has_buffer_) return kWrongState;
    const auto length = static_cast<std::int32_t>(buffered_.size());
    // A call without a buffer only asks for the size; with one, size must come in as the buffer's
    // capacity and goes out as the bytes copied.
    if (!buffer) {
        size = length;
        return kOk;
    }
    if (size < length) return kOutOfMemory;
    std::copy(buffered_.begin(), buffered_.end(), buffer);
    size = length;
    return kOk;
}

Status SampleGrabber::SetCallback(ISampleGrabberCB* callback, CallbackKind kind) {
    std::lock_guard lock(mutex_);
    callback_ = callback;
    callback_kind_ = kind;
    return kOk;
}

Status SampleGrabber::Stop() {
    {
        std::lock_guard lock(mutex_);
        shot_taken_ = false;
    }
    return PassThroughFilter::Stop();
}

Status SampleGrabber::CheckInputType(const MediaType& type) const {
    std::lock_guard lock(mutex_);
    // Only the major type, subtype and format type are taken from the wanted type; its sizes and
    // format block play no part.
    if (!type.MatchesPartial(
            {wanted_.majorType, wanted_.subtype, false, false, 0, wanted_.formatType, {}, {}}))
        return kTypeNotAccepted;
    // A video type must say what its pictures are.
    if (type.majorType == MediaTypes::kVideo && !FindBitmapHeader(type)) return kTypeNotAccepted;
    return kOk;
}

Status SampleGrabber::Transform(MediaSample& sample) {
    std::unique_lock lock(mutex_);
    if (one_shot_ && shot_taken_) return kFalse;
    if (buffer_samples_) {
        buffered_.assign(sample.Data().begin(), sample.Data().end());
        has_buffer_ = true;
    }
    shot_taken_ = true;
    ISampleGrabberCB* callback = callback_;
    const CallbackKind kind = callback_kind_;
    const bool end_after = one_shot_;
    // The callback runs unlocked, on values copied above, so it may call GetCurrentBuffer or a
    // setter without deadlocking on this non-recursive mutex.
    lock.unlock();

    const double time = sample.HasTime() ? ToSeconds(sample.GetStart()) : 0.0;
    if (callback) {
        if (kind == CallbackKind::Sample)
            callback->SampleCB(time, sample);
        else
            callback->BufferCB(time, sample.GetPointer(),
                               static_cast<std::int32_t>(sample.GetActualDataLength()));
    }
    // The one-shot sample is delivered here by hand because the end of stream must follow it;
    // kFalse then stands for a sample already dealt with.
    if (end_after) {
        Output().Deliver(sample);
        Output().DeliverEndOfStream();
        return kFalse;
    }
    return kOk;
}

}  // namespace DirectShow
