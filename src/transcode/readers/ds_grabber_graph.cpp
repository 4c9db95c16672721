/*
 * Turns a source path into a filter graph that delivers pictures to a sample grabber, in two
 * stages. `Setup` has one of two builders fill `graph_` and return the video type, then takes the
 * length and picture format from them and decides between planar pictures and bitmaps.
 * `BuildGrabbingGraph` later reworks that same graph and relies on the choice that `Setup` left in
 * `planar_`. Statuses of graph calls that must succeed go through `ThrowIfFailed`, so a failed
 * step leaves by an exception with the graph partly built.
 */
#include <algorithm>
#include <cstdlib>

#include "decoders/graph/filter.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/status.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/preferred_decoders.h"
#include "decoders/timeline/render_engine.h"
#include "decoders/timeline/timeline.h"
#include "decoders/timeline/xml_timeline_reader.h"
#include "platform/encoding/picture_scaler.h"
#include "platform/media/stream_facts.h"
#include "transcode/readers/ds_grabber_frame_reader.h"

// How the reader's graph is built for a file or a timeline, and made to grab; how it plays is in the
// reader's own file, and how its buffers become frames in ds_grabber_pictures.cpp.

namespace DidedPipes {

using DirectShow::MediaType;
using DirectShow::Pin;
using DirectShow::PinDirection;
using DirectShow::ThrowIfFailed;

namespace {

/// The first connected output, depth first from `filter`, whose connection carries video.
Pin* FindVideoOutput(DirectShow::Filter& filter) {
    // A pin is tested before the filters behind it, so the match nearest the source wins: of a
    // splitter's video output and the decoder's output after it, the splitter's is returned. No
    // visited filters are recorded, so the walk counts on connections that form no loop.
    for (Pin* pin : filter.Pins()) {
        if (pin->Direction() != PinDirection::Output || !pin->IsConnected()) continue;
        MediaType type;
        if (DirectShow::Succeeded(pin->ConnectionMediaType(type)) &&
            type.majorType == DirectShow::MediaTypes::kVideo) {
            return pin;
        }
        if (Pin* found = FindVideoOutput(pin->ConnectedTo()->GetFilter())) return found;
    }
    return nullptr;
}

}  // namespace

// The timeline must be read before the engine takes it, and the front end connected before the
// graph is fetched and its outputs rendered. `TakeScan` is not called on this path, so the scan
// and rate members keep the values they had.
MediaType DSGrabberFrameReaderFilterSync::BuildTimelineGraph() {
    timeline_object_ = DirectShow::CreateTimeline();
    ThrowIfFailed(DirectShow::CreateXmlTimelineReader()->ReadXMLFile(*timeline_object_, source_path_));
    render_engine_ = DirectShow::CreateRenderEngine();
    ThrowIfFailed(render_engine_->SetTimelineObject(timeline_object_));
    ThrowIfFailed(render_engine_->ConnectFrontEnd());
    ThrowIfFailed(render_engine_->GetFilterGraph(graph_));
    ThrowIfFailed(render_engine_->RenderOutputPins());
    DirectShowUtils::DumpGraph(*graph_, source_path_);

    std::int32_t count = 0;
    ThrowIfFailed(timeline_object_->GetGroupCount(count));
    // Groups that give no type or carry no video are passed over, and a timeline with no video
    // group ends in the throw below.
    for (std::int32_t index = 0; index < count; ++index) {
        std::shared_ptr<DirectShow::IAMTimelineObj> object;
        ThrowIfFailed(timeline_object_->GetGroup(object, index));
        MediaType type;
        if (DirectShow::IAMTimelineGroup* group = DirectShow::AsGroup(object.get());
            group && DirectShow::Succeeded(group->GetMediaType(type)) &&
            type.majorType == DirectShow::MediaTypes::kVideo)
            return type;
    }
    DirectShow::ThrowGraphError(DirectShow::kNotInGraph);
}

MediaType DSGrabberFrameReaderFilterSync::BuildFileGraph() {
    graph_ = std::make_shared<DirectShow::FilterGraph>();
    DirectShowUtils::DumpGraph(*graph_, source_path_);
    DirectShowUtils::PreferredDecoderSet preferred;
    // Added before rendering, so that the graph finds these decoders among its own filters when it
    // connects the streams. Which of them went unused is known only after rendering, hence the
    // removal further down.
    DirectShowUtils::AddPreferredDecoders(*graph_, preferred);
    if (DirectShowUtils::IsWindowsMediaFile(source_path_)) {
        std::shared_ptr<DirectShow::Filter> reader;
        DirectShowUtils::AddAsfReader(*graph_, source_path_, reader);
        ThrowIfFailed(DirectShowUtils::RenderUnconnectedOutputPins(*graph_, *reader));
    } else {
        ThrowIfFailed(graph_->RenderFile(source_path_));
    }
    DirectShowUtils::RemoveUnusedPreferredDecoders(*graph_, preferred);

    std::shared_ptr<DirectShow::Filter> file_source;
    if (!DirectShowUtils::FindFileSource(*graph_, file_source))
        DirectShow::ThrowGraphError(DirectShow::kNotInGraph);
    // Searching from the source's side finds the stream's type ahead of the decoder's output.
    Pin* video = FindVideoOutput(*file_source);
    if (!video) DirectShow::ThrowGraphError(DirectShow::kNoVideoOutput);
    MediaType type;
    ThrowIfFailed(video->ConnectionMediaType(type));
    TakeScan(type);
    return type;
}

// Everything is reset first, so that a stream which says nothing does not inherit the scan or rate
// of an earlier one.
void DSGrabberFrameReaderFilterSync::TakeScan(const MediaType& video) {
    field_order_ = FieldOrder::Progressive;
    says_progressive_ = false;
    source_rate_ = 0;
    if (const std::optional<std::int64_t> duration = DirectShow::AverageTimePerFrame(video);
        duration && *duration > 0) {
        // The duration is in units of 100 ns: 400000 gives 1e7 / 400000 = 25 pictures a second.
        source_rate_ = 1e7 / static_cast<double>(*duration);
    }
    if (!video.facts) return;
    // A DV camera shoots the bottom field first, and its stream does not say so.
    if (video.facts->codec_name == "dvvideo") {
        field_order_ = FieldOrder::BottomFirst;
    } else if (video.facts->field_order == 1) {
        field_order_ = FieldOrder::TopFirst;
    } else if (video.facts->field_order == 2) {
        field_order_ = FieldOrder::BottomFirst;
    } else {
        // Any other value leaves the order at `Progressive` with this flag false, which keeps
        // "progressive" apart from "not said".
        says_progressive_ = video.facts->field_order == 3;
    }
}

void DSGrabberFrameReaderFilterSync::Setup() {
    const MediaType video = timeline_ ? BuildTimelineGraph() : BuildFileGraph();

    // Set before the length is asked, so that it comes in 100 ns units: 90000000 becomes 9
    // seconds.
    ThrowIfFailed(graph_->SetTimeFormat(DirectShow::TimeFormats::kMediaTime));
    std::int64_t duration = 0;
    ThrowIfFailed(graph_->GetDuration(duration));
    source_start_ = 0;
    source_end_ = edit_end_ = static_cast<double>(duration) * 1e-7;
    edit_start_ = 0;
    measured_rate_ = 0;

    TakeSourceFormat(video);
    // A decoder that prepares its pictures for an encoder gives them in its own colours, as planar 4:2:0.
    const DirectShowUtils::GraphRenderers renderers = DirectShowUtils::FindRenderers(*graph_);
    // Each colour plane has half the width and half the height, so both must be even: 720x576
    // gives planes of 360x288. The feed is checked for null before it is dereferenced.
    planar_ = planar_asked_ && !timeline_ && renderers.video_feed &&
              DirectShowUtils::DecodesForEncoding(*renderers.video_feed) && GetSourceWidth() % 2 == 0 &&
              GetSourceHeight() % 2 == 0;
}

bool DSGrabberFrameReaderFilterSync::IsDVSource() const {
    if (!graph_) return false;
    for (const auto& filter : graph_->EnumFilters()) {
        for (const Pin* pin : filter->Pins()) {
            MediaType type;
            if (!pin->IsConnected() || DirectShow::Failed(pin->ConnectionMediaType(type))) continue;
            if (type.subtype == DirectShow::Subtypes::kDVStandard ||
                type.subtype == DirectShow::Subtypes::kDVHighDefinition) {
                return true;
            }
        }
    }
    return false;
}

void DSGrabberFrameReaderFilterSync::BuildGrabbingGraph() {
    if (!graph_) DirectShow::ThrowGraphError(DirectShow::kPointer);
    std::vector<std::shared_ptr<DirectShow::Filter>> unconnected;
    // Collected first and removed afterwards, so that the graph's filters do not change while they
    // are being walked.
    for (const auto& filter : graph_->EnumFilters())
        if (!DirectShowUtils::IsFilterConnected(filter)) unconnected.push_back(filter);
    for (const auto& filter : unconnected) ThrowIfFailed(graph_->RemoveFilter(*filter));
    const auto [video_renderer, audio_renderer, video_feed, audio_feed] =
        DirectShowUtils::FindRenderers(*graph_);

    if (video_renderer) {
        RemoveVideoRenderer(*video_renderer, *video_feed);
        // A decoder that scales as it converts spares a picture of the source's size and its scaling; rows
        // to be cropped are cropped from the whole picture, and fields to be taken apart keep their rows.
        const bool crops = Crops();
        // With a 1920x1080 source and 1280x720 output, the decoder is asked for 1280x720; for
        // 1280x1080 when only fields are separated; and for 1920x1080 when rows are cropped.
        DirectShowUtils::PrepareDecoderForEncoding(
            *video_feed, crops ? GetSourceWidth() : GetOutputWidth(),
            crops || separates_fields_ ? GetSourceHeight() : GetOutputHeight());
        InsertGrabber(*video_feed, planar_ ? platform::encoding::kPlanarDepth : depth_);
        // The graph renders the grabber's output, with what it already holds first.
        ThrowIfFailed(graph_->Render(*DirectShowUtils::GetOutputPin(*grabber_, 0)));
    }
    // The sound branch keeps a sink, one that discards its samples, in place of the audio
    // renderer. The old renderer goes first, which frees the feeding pin for the new connection.
    if (audio_renderer) {
        ThrowIfFailed(graph_->RemoveFilter(*audio_renderer));
        std::shared_ptr<DirectShow::Filter> null_renderer;
        DirectShowUtils::AddNullRenderer(*graph_, null_renderer);
        Pin* null_in = DirectShowUtils::GetInputPin(*null_renderer, 0);
        if (!null_in) DirectShow::ThrowGraphError(DirectShow::kPointer);
        ThrowIfFailed(graph_->Connect(*audio_feed, *null_in));
    }
    // Without a clock, samples are not held until their presentation times; the reader's queue
    // limits set the pace instead.
    ThrowIfFailed(graph_->SetSyncSource(nullptr));
}

}  // namespace DidedPipes
