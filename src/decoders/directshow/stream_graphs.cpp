#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/directshow/directshow_decoder.h"

// The graphs that the engine's own streams, recorded-TV files, and timelines build are not
// here yet: each of these stops with "Unimplemented".

using namespace DirectShow;

Status DirectShowDecoder::BuildMPEGGraph(rt_stream&, const MediaType*) {
    QK_X::ThrowDVDErr(msg::kUnimplemented);
}

void DirectShowDecoder::BuildDvrDemuxGraph(FilterGraph&, const std::string&, rt_stream&, rt_stream&) {
    QK_X::ThrowDVDErr(msg::kUnimplemented);
}

void DirectShowDecoder::GetDvrSinkTimes(FilterGraph&, double*, double*, double*, double*) {
    QK_X::ThrowDVDErr(msg::kUnimplemented);
}

std::int32_t DirectShowDecoder::LoadTimeline() { QK_X::ThrowDVDErr(msg::kUnimplemented); }

std::int32_t DirectShowDecoder::ScanTimelineGroups() { QK_X::ThrowDVDErr(msg::kUnimplemented); }

Status DirectShowDecoder::GetTimelineDuration(double&) { QK_X::ThrowDVDErr(msg::kUnimplemented); }

// Nothing yet builds a timeline, so there is nothing more to let go than the records.
void DirectShowDecoder::ReleaseTimeline() {
    video_group_ = {};
    audio_group_ = {};
    video_group_pin_ = nullptr;
    audio_group_pin_ = nullptr;
    render_engine_.reset();
    timeline_object_.reset();
}
