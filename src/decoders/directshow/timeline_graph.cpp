#include <algorithm>
#include <memory>

#include "decoders/directshow/directshow_decoder.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/utils/media_type_classification.h"
#include "decoders/timeline/render_engine.h"
#include "decoders/timeline/timeline.h"
#include "decoders/timeline/xml_timeline_reader.h"
#include "platform/diagnostics.h"

// The graph of a timeline file: the file is read into a timeline, its first group of pictures and its first
// group of sound are noted, and the render engine makes the graph, with one source pin for each group.

using namespace DirectShow;

namespace {

/// The rate of a group that does not tell its own.
constexpr double kStandByGroupRate = 30.0;

}  // namespace

std::int32_t DirectShowDecoder::LoadTimeline() {
    timeline_object_ = CreateTimeline();
    const Status read = CreateXmlTimelineReader()->ReadXMLFile(*timeline_object_, video_path_);
    if (Failed(read)) {
        platform::WriteDiagnostic(
            video_path_ + (read == kNotImplemented ? ": the timeline does more than cut, which is not read\n"
                                                   : ": no timeline that can be read\n"));
        return kFailed;
    }
    const std::int32_t scanned = ScanTimelineGroups();
    // Without the engine's graph nothing of the timeline can be played, shown or decoded.
    if (scanned == kOk && !graph_) return kFailed;
    return scanned;
}

std::int32_t DirectShowDecoder::ScanTimelineGroups() {
    std::int32_t count = 0;
    if (!timeline_object_ || Failed(timeline_object_->GetGroupCount(count))) return kFailed;
    for (std::int32_t index = 0; index < count; ++index) {
        std::shared_ptr<IAMTimelineObj> object;
        if (Failed(timeline_object_->GetGroup(object, index))) continue;
        IAMTimelineGroup* group = AsGroup(object.get());
        if (group == nullptr) continue;
        double rate = 0.0;
        if (Failed(group->GetOutputFPS(rate))) rate = kStandByGroupRate;
        MediaType type;
        if (Failed(group->GetMediaType(type))) continue;

        if (type.majorType == MediaTypes::kAudio && !audio_group_.object) {
            audio_group_ = {object, index, rate, type};
        } else if (type.majorType == MediaTypes::kVideo && !video_group_.object) {
            video_group_ = {object, index, rate, type};
            std::unique_ptr<VideoFormatInfo> facts;
            ClassifyMediaType(&type, &facts, nullptr, true);
            if (facts) {
                video_width_ = std::max(video_width_, facts->width);
                video_height_ = std::max(video_height_, facts->height);
            }
        }
    }
    const double video_rate = video_group_.object ? video_group_.frameRate : 0.0;
    const double audio_rate = audio_group_.object ? audio_group_.frameRate : 0.0;
    timeline_frame_rate_ = std::max(video_rate, audio_rate);

    // A timeline whose graph cannot be made still loads: what asks for the graph later finds none.
    if (const Status connected = ConnectRenderEngine(); Failed(connected))
        platform::WriteDiagnostic(video_path_ + ": the media of the timeline cannot be played\n");
    return kOk;
}

Status DirectShowDecoder::ConnectRenderEngine() {
    if (render_engine_) return kOk;
    render_engine_ = CreateRenderEngine();
    if (const Status set = render_engine_->SetTimelineObject(timeline_object_); Failed(set)) return set;
    if (const Status connected = render_engine_->ConnectFrontEnd(); Failed(connected)) return connected;
    if (const Status taken = render_engine_->GetFilterGraph(graph_); Failed(taken)) return taken;
    if (video_group_.object) {
        if (const Status pin = render_engine_->GetGroupOutputPin(video_group_.index, video_group_pin_);
            Failed(pin))
            return pin;
    }
    if (audio_group_.object) {
        if (const Status pin = render_engine_->GetGroupOutputPin(audio_group_.index, audio_group_pin_);
            Failed(pin))
            return pin;
    }
    return render_engine_->RenderOutputPins();
}

Status DirectShowDecoder::GetTimelineDuration(double& seconds) {
    if (!timeline_object_) return kUnexpected;
    return timeline_object_->GetDuration2(seconds);
}

void DirectShowDecoder::ReleaseTimeline() {
    video_group_ = {};
    audio_group_ = {};
    video_group_pin_ = nullptr;
    audio_group_pin_ = nullptr;
    if (render_engine_) {
        graph_.reset();
        render_engine_->ScrapIt();
        render_engine_.reset();
    }
    if (timeline_object_) {
        timeline_object_->ClearAllGroups();
        timeline_object_.reset();
    }
    timeline_frame_rate_ = 0.0;
}
