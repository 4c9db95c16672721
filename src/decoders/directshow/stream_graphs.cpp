#include "decoders/directshow/directshow_decoder.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/filter_graph.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/source_facets.h"
#include "decoders/graph/utils/graph_helpers.h"
#include "decoders/graph/utils/preferred_decoders.h"
#include "decoders/graph/utils/sample_grabber_support.h"

// The graph of an MPEG stream that the engine reads itself: its bytes come through the engine's stream
// source, and the preferred splitter and decoders take them. The demultiplexing of a recorded-TV file
// into its two elementary streams, written into engine streams as they are.

using namespace DirectShow;

namespace {

constexpr std::u16string_view kAC3ParserName = u"AC3 Parser (V)";
constexpr std::u16string_view kDvrSourceName = u"DVR Source";
constexpr std::u16string_view kDetaggerName = u"Encrypt/Tag";
constexpr std::u16string_view kSecondDetaggerName = u"Encrypt/Tag_0002";
constexpr std::u16string_view kAudioSinkName = u"RTStreamSink Audio";
constexpr std::u16string_view kVideoSinkName = u"RTStreamSink Video";

/// Connects the two pins; a missing one fails as a connection to nothing does.
void ConnectOrThrow(FilterGraph& graph, Pin* output, Pin* input) {
    if (output == nullptr || input == nullptr) ThrowGraphError(kPointer);
    ThrowIfFailed(graph.Connect(*output, *input));
}

}  // namespace

Status DirectShowDecoder::BuildMPEGGraph(rt_stream& source, const MediaType* type) {
    FilterGraph& graph = *graph_;
    DirectShowUtils::DecoderRequest request = DirectShowUtils::GetStreamDecoderRequest();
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

void DirectShowDecoder::BuildDvrDemuxGraph(FilterGraph& graph, const std::string& path,
                                           rt_stream& video_target, rt_stream& audio_target) {
    const FilterCatalog& catalog = graph.Catalog();
    std::shared_ptr<Filter> source;
    ThrowIfFailed(catalog.Create(Classes::kStreamBufferSource, source));
    ThrowIfFailed(Required(dynamic_cast<IFileSourceFilter*>(source.get())).Load(path, nullptr));
    ThrowIfFailed(graph.AddFilter(source, kDvrSourceName));

    // Each output is taken by the first type it offers.
    Pin* video = nullptr;
    Pin* audio = nullptr;
    bool plain_mpeg2 = false;
    for (Pin* pin : source->Pins()) {
        if (pin->Direction() != PinDirection::Output) continue;
        const std::vector<MediaType> types = pin->MediaTypes();
        if (types.empty()) continue;
        if (types.front().majorType == MediaTypes::kVideo) {
            video = pin;
            plain_mpeg2 = types.front().formatType == FormatTypes::kMPEG2Video;
        } else if (types.front().majorType == MediaTypes::kAudio) {
            audio = pin;
        }
    }

    // Video that is not plain MPEG-2 may be encrypted or tagged: both streams go through the detagger.
    if (!plain_mpeg2) {
        std::shared_ptr<Filter> audio_detagger;
        std::shared_ptr<Filter> video_detagger;
        ThrowIfFailed(catalog.Create(Classes::kDecryptTagFilter, audio_detagger));
        ThrowIfFailed(catalog.Create(Classes::kDecryptTagFilter, video_detagger));
        ThrowIfFailed(graph.AddFilter(audio_detagger, kDetaggerName));
        ThrowIfFailed(graph.AddFilter(video_detagger, kSecondDetaggerName));
        ConnectOrThrow(graph, audio, DirectShowUtils::GetInputPin(*audio_detagger, 0));
        ConnectOrThrow(graph, video, DirectShowUtils::GetInputPin(*video_detagger, 0));
        audio = DirectShowUtils::GetOutputPin(*audio_detagger, 0);
        video = DirectShowUtils::GetOutputPin(*video_detagger, 0);
    }

    std::shared_ptr<Filter> audio_sink;
    std::shared_ptr<Filter> video_sink;
    ThrowIfFailed(catalog.Create(Classes::kRTStreamSink, audio_sink));
    ThrowIfFailed(catalog.Create(Classes::kRTStreamSink, video_sink));
    ThrowIfFailed(graph.AddFilter(audio_sink, kAudioSinkName));
    ThrowIfFailed(graph.AddFilter(video_sink, kVideoSinkName));
    IRTStreamSink& audio_stream = Required(dynamic_cast<IRTStreamSink*>(audio_sink.get()));
    IRTStreamSink& video_stream = Required(dynamic_cast<IRTStreamSink*>(video_sink.get()));
    ThrowIfFailed(audio_stream.TakeAudioOnly());
    ThrowIfFailed(audio_stream.SetTarget(&audio_target));
    ThrowIfFailed(video_stream.TakeVideoOnly());
    ThrowIfFailed(video_stream.SetTarget(&video_target));

    ConnectOrThrow(graph, audio, DirectShowUtils::GetInputPin(*audio_sink, 0));
    ConnectOrThrow(graph, video, DirectShowUtils::GetInputPin(*video_sink, 0));
}

void DirectShowDecoder::GetDvrSinkTimes(FilterGraph& graph, double* video_start, double* video_length,
                                        double* audio_start, double* audio_length) {
    *video_start = 0.0;
    *audio_start = 0.0;
    for (const std::shared_ptr<Filter>& filter : graph.EnumFilters()) {
        auto* sink = dynamic_cast<IRTStreamSink*>(filter.get());
        if (sink == nullptr) continue;
        double* start = nullptr;
        double* length = nullptr;
        if (filter->Name() == kAudioSinkName) {
            start = audio_start;
            length = audio_length;
        } else if (filter->Name() == kVideoSinkName) {
            start = video_start;
            length = video_length;
        } else {
            ThrowGraphError(kRuntimeError);
        }
        std::int64_t first = 0;
        std::int64_t last = 0;
        ThrowIfFailed(sink->GetTimeRange(first, last));
        *start = static_cast<double>(first) * 1e-7;
        *length = static_cast<double>(last) * 1e-7 - static_cast<double>(first) * 1e-7;
    }
}
