#include <cmath>

#include "decoders/directshow/directshow_decoder.h"
#include "decoders/directshow/graph_answers.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/source_facets.h"
#include "decoders/graph/timing_facets.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/preferred_decoders.h"
#include "decoders/graph/utils/sample_grabber_support.h"

// The graph of an ordinary media file: the file's own source and whatever the graph builds behind it, the
// preferred splitter and decoders first, ending on the mixing renderer for playback or on a grabber for
// frames; optionally a separate audio file in place of the file's own sound, shifted in time.

using namespace DirectShow;

namespace {

constexpr std::u16string_view kAC3ParserName = u"AC3 Parser (V)";
constexpr std::u16string_view kTimeSkewName = u"Audio TimeSkew (RAZE)";

/// Seconds to the time-skew filter's setting: 100 ns units, earlier for a later sound.
std::int64_t SkewSetting(double seconds) { return -static_cast<std::int64_t>(std::trunc(seconds * 1e7)); }

bool IsPartialRender(Status status) {
    return status == kPartialRender || status == kAudioNotRendered || status == kVideoNotRendered;
}

}  // namespace

std::int32_t DirectShowDecoder::OpenMediaFile() {
    windows_media_file_ = DirectShowUtils::IsWindowsMediaFile(video_path_);
    graph_ = std::make_shared<FilterGraph>();

    renderer_is_vmr9_ = true;
    video_mixing_renderer_.reset();
    const FilterCatalog& catalog = graph_->Catalog();
    if (Failed(catalog.Create(Classes::kVideoMixingRenderer9, video_mixing_renderer_))) {
        renderer_is_vmr9_ = false;
        if (Failed(catalog.Create(Classes::kVideoMixingRenderer7, video_mixing_renderer_))) return kFailed;
    }

    const Status built = BuildFileGraph();
    std::int32_t result = kOk;
    if (built == kCannotRender || Failed(built)) return kFailed;
    if (IsPartialRender(built)) result = kPartly;

    if (IBasicAudio* audio = graph_->BasicAudio()) audio->SetVolume(0);
    return result;
}

Status DirectShowDecoder::BuildFileGraph() {
    FilterGraph& graph = *graph_;
    {
        DirectShowUtils::PreferredDecoderSet preferred;
        if (DirectShowDecoding::HasExtension(extension_, "avi"))
            DirectShowUtils::AddPreferredDVDecoder(graph, preferred);
        else
            DirectShowUtils::AddPreferredDecoders(graph, preferred);
    }

    std::shared_ptr<Filter> grabber;
    if (open_mode_ == 2 || open_mode_ == 3) {
        DirectShowUtils::AddSampleGrabber(graph, grabber);
        DirectShowUtils::SetGrabberMediaType(*grabber, 0);
    } else if (open_mode_ == static_cast<std::uint32_t>(OpenMode::Playback)) {
        ThrowIfFailed(DirectShowUtils::AddVideoMixingRenderer(graph, video_mixing_renderer_,
                                                              renderer_is_vmr9_, subpicture_enabled_));
    }

    // The parser only waits in the graph, for connecting to take when an AC-3 stream needs it.
    if (std::shared_ptr<Filter> parser; Succeeded(graph.Catalog().Create(Classes::kAC3Parser, parser)))
        ThrowIfFailed(graph.AddFilter(parser, kAC3ParserName));

    Status result = kOk;
    if (windows_media_file_) {
        std::shared_ptr<Filter> reader;
        DirectShowUtils::AddAsfReader(graph, video_path_, reader);
        DirectShowUtils::RenderUnconnectedOutputPins(graph, *reader);
    } else {
        result = graph.RenderFile(video_path_);
        if (result == kCannotLoadSourceFilter) {
            std::shared_ptr<Filter> source;
            DirectShowUtils::AddAsyncFileReader(graph, video_path_, source);
            Pin* output = DirectShowUtils::GetOutputPin(*source, 0);
            if (!output || graph.Render(*output) != kOk) ThrowGraphError(kCannotLoadSourceFilter);
            result = kOk;
        }
        ThrowIfFailed(result);
    }

    if (!audio_path_.empty()) AddSeparateAudio(result, grabber);

    DirectShowUtils::RemoveUnconnectedFilters(graph);
    return result;
}

void DirectShowDecoder::AddSeparateAudio(Status& result, const std::shared_ptr<Filter>& grabber) {
    FilterGraph& graph = *graph_;
    // The video file's renderer stays, disconnected, for the audio file to end on.
    StripAudioRenderer(graph, false);

    std::shared_ptr<Filter> audio_source;
    DirectShowUtils::AddAsyncFileReader(graph, audio_path_, audio_source);
    Pin* output = DirectShowUtils::GetOutputPin(*audio_source, 0);
    if (!output) {
        result = kFalse;
    } else {
        result = graph.Render(*output);
        ThrowIfFailed(result);
        if (audio_time_skew_ != 0.0) InsertTimeSkewFilter(result);
    }

    // A video stream of the audio file plays nowhere; the grabber's renderer stays even when the audio
    // file's rendering reached it.
    std::shared_ptr<Filter> frames_renderer;
    if (grabber) DirectShowUtils::FindVideoRendererDownstream(graph, *grabber, frames_renderer);
    std::shared_ptr<Filter> stray;
    if (DirectShowUtils::FindVideoRendererDownstream(graph, *audio_source, stray) &&
        stray != frames_renderer && DirectShowUtils::IsFilterConnected(stray))
        DirectShowUtils::RemoveUpstreamChain(graph, *stray, nullptr, true);
}

void DirectShowDecoder::InsertTimeSkewFilter(Status& result) {
    FilterGraph& graph = *graph_;
    std::shared_ptr<Filter> skew;
    ThrowIfFailed(graph.Catalog().Create(Classes::kAudioTimeSkew, skew));
    ThrowIfFailed(graph.AddFilter(skew, kTimeSkewName));
    ThrowIfFailed(Required(dynamic_cast<IAudioTimeSkew*>(skew.get())).SetSkew(SkewSetting(audio_time_skew_)));

    std::shared_ptr<Filter> renderer;
    if (!DirectShowUtils::FindBasicAudio(graph, renderer)) return;
    Pin* renderer_input = DirectShowUtils::GetInputPin(*renderer, 0);
    if (!renderer_input) return;
    Pin* upstream = renderer_input->ConnectedTo();
    if (!upstream) ThrowGraphError(kNotConnected);
    renderer_input->Disconnect();
    upstream->Disconnect();
    Pin* skew_input = nullptr;
    Pin* skew_output = nullptr;
    DirectShowUtils::GetFilterPins(skew.get(), skew_input, skew_output);
    ThrowIfFailed(graph.Connect(*upstream, Required(skew_input)));
    result = graph.Connect(Required(skew_output), *renderer_input);
    ThrowIfFailed(result);
}
