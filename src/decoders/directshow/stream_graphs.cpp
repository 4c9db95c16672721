#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/directshow/directshow_decoder.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/preferred_decoders.h"
#include "decoders/graph/utils/sample_grabber_support.h"

// The graph of an MPEG stream that the engine reads itself: its bytes come through the engine's stream
// source, and the preferred splitter and decoders take them. The graphs of recorded-TV files and
// timelines are not here yet: each of those stops with "Unimplemented".

using namespace DirectShow;

namespace {

constexpr std::u16string_view kAC3ParserName = u"AC3 Parser (V)";

}  // namespace

Status DirectShowDecoder::BuildMPEGGraph(rt_stream& source, const MediaType* type) {
    FilterGraph& graph = *graph_;
    DirectShowUtils::DecoderRequest request = DirectShowUtils::GetDefaultDecoderRequest();
    if (request.splitterKind == DirectShowUtils::DecoderKind::kRadad)
        request.splitterKind = DirectShowUtils::DecoderKind::kPlatform;
    else if (request.splitterKind == DirectShowUtils::DecoderKind::kAutomatic)
        request.splitterKind = DirectShowUtils::DecoderKind::kDided;

    DirectShowUtils::PreferredDecoderSet preferred;
    DirectShowUtils::AddPreferredDecoders(graph, preferred, request);
    const std::shared_ptr<Filter> splitter = preferred.GetSplitter();

    std::shared_ptr<Filter> stream_source;
    DirectShowUtils::AddRTStreamSource(graph, &source, type, stream_source);

    if (std::shared_ptr<Filter> video_end; open_mode_ == static_cast<std::uint32_t>(OpenMode::Playback)) {
        DirectShowUtils::AddOverlayMixer(graph, video_end, 1);
    } else if (open_mode_ == 2 || open_mode_ == 3) {
        DirectShowUtils::AddSampleGrabber(graph, video_end);
        DirectShowUtils::SetGrabberMediaType(*video_end, 0);
    }

    // The parser only waits in the graph, for connecting to take when an AC-3 stream needs it.
    if (std::shared_ptr<Filter> parser; Succeeded(graph.Catalog().Create(Classes::kAC3Parser, parser)))
        ThrowIfFailed(graph.AddFilter(parser, kAC3ParserName));

    Pin* output = Required(stream_source.get()).FindPin(u"Output");
    Pin* input = Required(splitter.get()).FindPin(u"Input");
    if (output == nullptr || input == nullptr) ThrowGraphError(kNotFound);
    ThrowIfFailed(graph.Connect(*output, *input));

    if (Pin* ac3 = splitter->FindPin(u"AC3")) {
        std::shared_ptr<Filter> decoder = preferred.GetAudioDecoder();
        if (request.audioKind != DirectShowUtils::DecoderKind::kDivedez || !decoder) {
            request.audioKind = DirectShowUtils::DecoderKind::kDivedez;
            DirectShowUtils::AddPreferredDecoders(graph, preferred, request);
            decoder = preferred.GetAudioDecoder();
        }
        Pin* decoder_input = decoder ? DirectShowUtils::GetInputPin(*decoder, 0) : nullptr;
        if (decoder_input != nullptr && Succeeded(graph.Connect(*ac3, *decoder_input))) {
            DirectShowUtils::RenderUnconnectedOutputPins(graph, *decoder);
        } else {
            std::shared_ptr<Filter> null_renderer;
            DirectShowUtils::AddNullRenderer(graph, null_renderer);
            Pin* null_input = DirectShowUtils::GetInputPin(*null_renderer, 0);
            if (null_input == nullptr) ThrowGraphError(kRequiredMissing);
            ThrowIfFailed(graph.Connect(*ac3, *null_input));
        }
    }

    const Status result = DirectShowUtils::RenderUnconnectedOutputPins(graph, *splitter);
    DirectShowUtils::RemoveUnconnectedFilters(graph);
    return result;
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
