#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "decoders/graph/filter_graph.h"
#include "decoders/graph/pin.h"

class rt_stream;

/// Free helpers with which the decoders build, inspect and rewire their graphs. None keeps state between
/// calls. The helpers that add a filter give it a fixed name, which later lookups and dumps use; they throw
/// a failure as a `GraphError`, and so does any step that finds a filter or facet it needs missing
/// (`kPointer`). Those that answer a status or a truth value say so.
namespace DirectShowUtils {

using DirectShow::Filter;
using DirectShow::FilterGraph;
using DirectShow::Guid;
using DirectShow::MediaType;
using DirectShow::Pin;
using DirectShow::Status;

// Names of the filters that the helpers add.
inline constexpr std::u16string_view kNullRendererName = u"Null Renderer (V)";
inline constexpr std::u16string_view kOverlayMixerName = u"Overlay Mixer (V)";
inline constexpr std::u16string_view kOverlayMixer2Name = u"Overlay Mixer 2 (V)";
inline constexpr std::u16string_view kAsyncFileReaderName = u"Async File Reader (V)";
inline constexpr std::u16string_view kAsfReaderName = u"ASF Reader";
inline constexpr std::u16string_view kRTStreamSourceName = u"Dided RT Stream Source";
inline constexpr std::u16string_view kVMR9Name = u"VMR-9 (RAZE)";
inline constexpr std::u16string_view kVMR7Name = u"VMR-7 (RAZE)";
inline constexpr std::u16string_view kSampleGrabberName = u"Sample Grabber (V)";

// Adding standard filters. On a throw, `out` may hold the filter, which may or may not be in the graph.

void AddNullRenderer(FilterGraph& graph, std::shared_ptr<Filter>& out);
/// Version 1 adds the Overlay Mixer, any other the Overlay Mixer 2.
void AddOverlayMixer(FilterGraph& graph, std::shared_ptr<Filter>& out, int version);
/// Loads the file (UTF-8) before the filter joins the graph.
void AddAsyncFileReader(FilterGraph& graph, const std::string& path, std::shared_ptr<Filter>& out);
/// The reader of Windows Media files, which loads the file (UTF-8) once it is in the graph.
void AddAsfReader(FilterGraph& graph, const std::string& path, std::shared_ptr<Filter>& out);
/// The source reads through `source`, which must outlive the graph. A null `type` announces a plain
/// stream of no particular format.
void AddRTStreamSource(FilterGraph& graph, rt_stream* source, const MediaType* type,
                       std::shared_ptr<Filter>& out);
/// Puts a mixing renderer that the caller created into the graph, in mixing mode. `ok` is false when the
/// mode could not be set; a renderer 7 is then left out. Answers the status instead of throwing.
Status AddVideoMixingRenderer(FilterGraph& graph, const std::shared_ptr<Filter>& renderer, bool use_vmr9,
                              bool& ok);
/// Alpha from 0, transparent, to 1, opaque.
Status SetMixerStreamAlpha(Filter* renderer, bool use_vmr9, std::uint32_t stream, float alpha);

// Pins.

/// The first input and the first output, connected or not; null when the filter has none.
void GetFilterPins(Filter* filter, Pin*& in, Pin*& out);
/// The n-th input or output (from 0), in the order of the filter's pins; null when it has fewer.
Pin* GetInputPin(Filter& filter, int n);
Pin* GetOutputPin(Filter& filter, int n);
bool IsAudioPin(const Pin& pin);
/// Asks the filter that owns `pin`, when it is the DV decoder, for whole pictures. Before its output
/// connects.
void SetDVFullResolution(const Pin& pin);
/// Asks the filter that owns `pin`, when it can prepare what it decodes for an encoder, for pictures of
/// `width` × `height`, converted exactly. Before its output connects; whether it will give them.
bool PrepareDecoderForEncoding(const Pin& pin, std::int32_t width, std::int32_t height);
/// Whether the filter that owns `pin` can prepare what it decodes for an encoder, and so give planar 4:2:0
/// pictures of any even size.
bool DecodesForEncoding(const Pin& pin);
/// Whether the pin offers a type of the major type and subtype; a null GUID matches any, and two match
/// without asking the pin.
bool PinOffersMediaType(const Pin& pin, const Guid& major_type, const Guid& subtype);

// Connections and removal.

bool IsFilterConnected(const Filter* filter);
bool IsFilterConnected(const std::shared_ptr<Filter>& filter);

/// The first video and the first sound renderer of a built graph (a filter whose input is connected and
/// that has no output), each with the pin that feeds it; null where the graph has none.
struct GraphRenderers {
    std::shared_ptr<Filter> video;
    std::shared_ptr<Filter> audio;
    Pin* video_feed = nullptr;
    Pin* audio_feed = nullptr;
};
GraphRenderers FindRenderers(FilterGraph& graph);
bool RemoveFilterIfUnconnected(FilterGraph& graph, Filter& filter);
void RemoveUnconnectedFilters(FilterGraph& graph);
/// Disconnects every connected pin of the filter at both ends.
void DisconnectFilter(FilterGraph& graph, Filter& filter);
/// Takes apart the chain that feeds `filter` and nothing else, and with `remove` takes its filters out
/// too; a source stays in the graph. `via` is the pin by which the walk came, null at its top.
void RemoveUpstreamChain(FilterGraph& graph, Filter& filter, const Pin* via, bool remove);
/// Renders each free output; `kFalse` when every pin was visited, else the first failure.
Status RenderUnconnectedOutputPins(FilterGraph& graph, Filter& filter);

// Finding filters, in graph order. `out` holds the filter found.

bool FindSampleGrabber(const FilterGraph& graph, std::shared_ptr<Filter>& out);
bool FindFileSource(const FilterGraph& graph, std::shared_ptr<Filter>& out);
bool FindBasicAudio(const FilterGraph& graph, std::shared_ptr<Filter>& out);
bool FindVideoWindow(const FilterGraph& graph, std::shared_ptr<Filter>& out);
/// The first filter with an input pin that sets a mixer's aspect.
bool FindOverlayMixer(const FilterGraph* graph, std::shared_ptr<Filter>& out);
/// The first video renderer that `filter` feeds, directly or through other filters.
bool FindVideoRendererDownstream(const FilterGraph& graph, const Filter& filter,
                                 std::shared_ptr<Filter>& out);
/// Makes the overlay mixer, when there is one, stretch the video over the window.
void SetOverlayMixerStretched(FilterGraph& graph);

// Media types and files.

/// Width, height (as stored) and bits of the bitmap header of a video type; zeros for a type without one.
void GetVideoDimensions(const MediaType& type, std::int32_t& width, std::int32_t& height,
                        std::uint16_t& bits);
/// Whether the file begins with the header of a Windows Media file.
bool IsWindowsMediaFile(const std::string& path);
/// When graph dumps are switched on, writes the filters and connections of the graph beside the medium
/// (its name with ".grf"), or into the temporary folder when that fails. Never fails.
void DumpGraph(const FilterGraph& graph, const std::string& path);

}  // namespace DirectShowUtils
