/*
 * Shifts audio samples by a setting that may change while they flow, the setters writing it and
 * Transform reading it for each sample.
 */
#include "decoders/filters/time_skew_filter.h"

#include "decoders/graph/guids.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {

TimeSkewFilter::TimeSkewFilter() : PassThroughFilter(Classes::kAudioTimeSkew, u"Input", u"Output") {}

Status TimeSkewFilter::SetSkew(std::int64_t skew) {
    skew_ = skew;
    return kOk;
}

Status TimeSkewFilter::GetSkew(std::int64_t& skew) {
    skew = skew_;
    return kOk;
}

// The sign flips here: 0.5 seconds stores minus half a second, making sound earlier.
Status TimeSkewFilter::SetTimeSkew(double seconds) { return SetSkew(-FromSeconds(seconds)); }

Status TimeSkewFilter::CheckInputType(const MediaType& type) const {
    return type.majorType == MediaTypes::kAudio ? kOk : kTypeNotAccepted;
}

Status TimeSkewFilter::Transform(MediaSample& sample) {
    // Both ends move equally, keeping the duration; untimed samples pass untouched.
    if (sample.HasTime()) sample.SetTime(sample.GetStart() + skew_, sample.GetStop() + skew_);
    return kOk;
}

}  // namespace DirectShow
