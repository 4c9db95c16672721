/*
 * Builds a graph around the engine's own stream source, and another that writes a recording's
 * video and sound into engine streams. BuildMPEGGraph works on graph_ in a fixed order: it adds
 * filters, connects them, and removes those left unconnected at the end. BuildDvrDemuxGraph names
 * each sink by its track, and GetDvrSinkTimes later finds the sinks in that graph by the same
 * names, so the two must share the naming helpers. Failed steps mostly throw, while BuildMPEGGraph
 * returns the status of its last rendering.
 */
#include <algorithm>
#include <string>
#include <vector>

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
constexpr std::u16string_view kAudioSinkName = u"RTStreamSink Audio";
constexpr std::u16string_view kVideoSinkName = u"RTStreamSink Video";

// number counts from 0 but the names count from 1, and the first has no number at all: 0 gives the
// plain name, while 1 with a space as separator gives "RTStreamSink Audio 2".
std::u16string Numbered(std::u16string_view name, std::size_t number, std::u16string_view separator) {
    std::u16string named(name);
    if (number == 0) return named;
    named += separator;
    for (const char digit : std::to_string(number + 1)) named += static_cast<char16_t>(digit);
    return named;
}

/// "Encrypt/Tag", "Encrypt/Tag_0002" and on, as the graph names filters of one name.
std::u16string DetaggerName(std::size_t number) {
    std::u16string name = Numbered(kDetaggerName, number, u"_");
    // Pads the number to four digits. For number 1 the name so far is "Encrypt/Tag_2", 13
    // characters of which 12 are prefix, so 4 - 1 = 3 zeros go in at index 12. Number 9 gives
    // "_0010" with two zeros. At most four digits are expected.
    if (number > 0) name.insert(kDetaggerName.size() + 1, 4 - (name.size() - kDetaggerName.size() - 1), u'0');
    return name;
}

/// The first track's sink has the plain name.
std::u16string AudioSinkName(std::size_t track) { return Numbered(kAudioSinkName, track, u" "); }

/// Connects the two pins; a missing one fails as a connection to nothing does.
void ConnectOrThrow(FilterGraph& graph, Pin* output, Pin* input) {
    // The check comes first because Connect takes references, and a null pointer must not be
    // dereferenced.
    if (output == nullptr || input == nullptr) ThrowGraphError(kPointer);
    ThrowIfFailed(graph.Connect(*output, *input));
}

}  // namespace

// graph_ must already exist. The decoders, the video end and the parser are added before the first
// connection, because connecting may draw on filters waiting in the graph.
Status DirectShowDecoder::BuildMPEGGraph(rt_stream& source, const MediaType* type) {
    FilterGraph& graph = *graph_;
    DirectShowUtils::DecoderRequest request = DirectShowUtils::GetStreamDecoderRequest();
    DirectShowUtils::PreferredDecoderSet preferred;
    DirectShowUtils::AddPreferredDecoders(graph, preferred, request);
    const std::shared_ptr<Filter> splitter = preferred.GetSplitter();

    std::shared_ptr<Filter> stream_source;
    DirectShowUtils::AddRTStreamSource(graph, &source, type, stream_source);

    // Playback gets an overlay mixer and modes 2 and 3 get a sample grabber; any other mode adds
    // no video end here.
    if (std::shared_ptr<Filter> video_end; open_mode_ == static_cast<std::uint32_t>(OpenMode::Playback)) {
        DirectShowUtils::AddOverlayMixer(graph, video_end, 1);
    } else if (open_mode_ == 2 || open_mode_ == 3) {
        DirectShowUtils::AddSampleGrabber(graph, video_end);
        DirectShowUtils::SetGrabberMediaType(*video_end, 0);
    }

    // The parser only waits in the graph, for connecting to take when an AC-3 stream needs it.
    if (std::shared_ptr<Filter> parser; Succeeded(graph.Catalog().Create(Classes::kAC3Parser, parser)))
        ThrowIfFailed(graph.AddFilter(parser, kAC3ParserName));

    // The pins are found by name, so a source without "Output" or a splitter without "Input" fails
    // with kNotFound.
    Pin* output = Required(stream_source.get()).FindPin(u"Output");
    Pin* input = Required(splitter.get()).FindPin(u"Input");
    if (output == nullptr || input == nullptr) ThrowGraphError(kNotFound);
    ThrowIfFailed(graph.Connect(*output, *input));

    // The AC-3 output is wired by hand before the general rendering, which takes only unconnected
    // pins. Both branches below leave it connected or throw. A splitter without this pin skips the
    // block.
    if (Pin* ac3 = splitter->FindPin(u"AC3")) {
        std::shared_ptr<Filter> decoder = preferred.GetAudioDecoder();
        // Only a decoder requested as kDivedez is used for this pin. Otherwise the request is
        // changed and the preferred set filled again, and the decoder must be fetched anew because
        // the set may now hold another one.
        if (request.audioKind != DirectShowUtils::DecoderKind::kDivedez || !decoder) {
            request.audioKind = DirectShowUtils::DecoderKind::kDivedez;
            DirectShowUtils::AddPreferredDecoders(graph, preferred, request);
            decoder = preferred.GetAudioDecoder();
        }
        Pin* decoder_input = decoder ? DirectShowUtils::GetInputPin(*decoder, 0) : nullptr;
        if (decoder_input != nullptr && Succeeded(graph.Connect(*ac3, *decoder_input))) {
            DirectShowUtils::RenderUnconnectedOutputPins(graph, *decoder);
        } else {
            // With no decoder to take the pin, a null renderer swallows its data and the other
            // streams can still be rendered. An open pin would be picked up again by the rendering
            // of the splitter.
            std::shared_ptr<Filter> null_renderer;
            DirectShowUtils::AddNullRenderer(graph, null_renderer);
            Pin* null_input = DirectShowUtils::GetInputPin(*null_renderer, 0);
            if (null_input == nullptr) ThrowGraphError(kRequiredMissing);
            ThrowIfFailed(graph.Connect(*ac3, *null_input));
        }
    }

    // The status is held until after the removal, so the graph is tidied even when rendering
    // fails.
    const Status result = DirectShowUtils::RenderUnconnectedOutputPins(graph, *splitter);
    // This has to come last: until the connections are made, the parser, the decoders and the
    // video end are themselves unconnected and would be removed.
    DirectShowUtils::RemoveUnconnectedFilters(graph);
    return result;
}

// audio_targets is indexed by track, and a null entry skips its track without renumbering the
// others. Targets of {null, stream} write only the second track, through the sink "RTStreamSink
// Audio 2".
void DirectShowDecoder::BuildDvrDemuxGraph(FilterGraph& graph, const std::string& path,
                                           rt_stream& video_target,
                                           std::span<rt_stream* const> audio_targets) {
    const FilterCatalog& catalog = graph.Catalog();
    std::shared_ptr<Filter> source;
    ThrowIfFailed(catalog.Create(Classes::kStreamBufferSource, source));
    // The recording is loaded before the pins are walked below, since the outputs and their types
    // depend on it.
    ThrowIfFailed(Required(dynamic_cast<IFileSourceFilter*>(source.get())).Load(path, nullptr));
    ThrowIfFailed(graph.AddFilter(source, kDvrSourceName));

    // Each output is taken by the first type it offers; the sound tracks in the recording's order.
    Pin* video = nullptr;
    std::vector<Pin*> audio;
    bool plain_mpeg2 = false;
    for (Pin* pin : source->Pins()) {
        if (pin->Direction() != PinDirection::Output) continue;
        const std::vector<MediaType> types = pin->MediaTypes();
        // An output without types cannot be sorted, and front() on an empty vector is undefined.
        if (types.empty()) continue;
        if (types.front().majorType == MediaTypes::kVideo) {
            // The pin and plain_mpeg2 are set together, so with several video outputs the last one
            // decides both. Without any, video stays null and plain_mpeg2 false.
            video = pin;
            plain_mpeg2 = types.front().formatType == FormatTypes::kMPEG2Video;
        } else if (types.front().majorType == MediaTypes::kAudio) {
            audio.push_back(pin);
        }
    }
    // A track asked for that the recording lacks fails as a connection to nothing does.
    audio.resize(std::max(audio.size(), audio_targets.size()), nullptr);

    // Video that is not plain MPEG-2 may be encrypted or tagged: every stream goes through a detagger.
    const auto detagged = [&](Pin* output, std::size_t number) {
        // This pointer ends with the call, so the raw pin returned relies on the graph holding the
        // detagger.
        std::shared_ptr<Filter> detagger;
        ThrowIfFailed(catalog.Create(Classes::kDecryptTagFilter, detagger));
        ThrowIfFailed(graph.AddFilter(detagger, DetaggerName(number)));
        ConnectOrThrow(graph, output, DirectShowUtils::GetInputPin(*detagger, 0));
        return DirectShowUtils::GetOutputPin(*detagger, 0);
    };
    // Counts detaggers in the order they are wired, sound before video. With two sound tracks the
    // video's detagger is number 2, named "Encrypt/Tag_0003".
    std::size_t detaggers = 0;
    const auto sink = [&](Pin* output, rt_stream& target, std::u16string_view name, bool sound) {
        if (!plain_mpeg2) output = detagged(output, detaggers++);
        std::shared_ptr<Filter> filter;
        ThrowIfFailed(catalog.Create(Classes::kRTStreamSink, filter));
        ThrowIfFailed(graph.AddFilter(filter, name));
        IRTStreamSink& stream = Required(dynamic_cast<IRTStreamSink*>(filter.get()));
        // The kind of stream and the target are set before the pin is connected, because
        // connecting settles the media type.
        ThrowIfFailed(sound ? stream.TakeAudioOnly() : stream.TakeVideoOnly());
        ThrowIfFailed(stream.SetTarget(&target));
        ConnectOrThrow(graph, output, DirectShowUtils::GetInputPin(*filter, 0));
    };
    // The resize above made audio at least as long as audio_targets, so the index is in range. A
    // padded null pin throws kPointer in ConnectOrThrow.
    for (std::size_t track = 0; track < audio_targets.size(); ++track)
        if (audio_targets[track] != nullptr)
            sink(audio[track], *audio_targets[track], AudioSinkName(track), true);
    // Video is not optional: a recording without a video output passes null here and throws
    // kPointer.
    sink(video, video_target, kVideoSinkName, false);
}

// Every entry of times gets the same video range beside the sound range of its own track.
void DirectShowDecoder::GetDvrSinkTimes(FilterGraph& graph, std::span<StreamTimes> times) {
    const auto range = [&](std::u16string_view name, double& start, double& length) {
        start = 0.0;
        const std::shared_ptr<Filter> filter = graph.FindFilterByName(name);
        // A track that was given no target has no sink. Its start becomes 0 and its length stays
        // as the caller left it.
        if (!filter) return;
        auto* sink = dynamic_cast<IRTStreamSink*>(filter.get());
        if (sink == nullptr) ThrowGraphError(kRuntimeError);
        std::int64_t first = 0;
        std::int64_t last = 0;
        ThrowIfFailed(sink->GetTimeRange(first, last));
        // Ticks of 100 nanoseconds become seconds: a range from 5,000,000 to 25,000,000 gives a
        // start of 0.5 and a length of 2.0.
        start = static_cast<double>(first) * 1e-7;
        length = static_cast<double>(last) * 1e-7 - static_cast<double>(first) * 1e-7;
    };
    double video_start = 0.0;
    double video_length = 0.0;
    range(kVideoSinkName, video_start, video_length);
    for (std::size_t track = 0; track < times.size(); ++track) {
        times[track].videoStart = video_start;
        times[track].videoDuration = video_length;
        range(AudioSinkName(track), times[track].audioStart, times[track].audioDuration);
    }
}
