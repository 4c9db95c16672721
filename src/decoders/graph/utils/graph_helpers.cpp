#include "decoders/graph/utils/graph_helpers.h"

#include <array>
#include <deque>
#include <set>

#include "core/util/path_strings.h"
#include "core/util/unicode.h"
#include "decoders/graph/dv_decoder_facet.h"
#include "decoders/graph/encoding_pictures_facet.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/format_block.h"
#include "decoders/graph/grabber_facets.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/mixer_facets.h"
#include "decoders/graph/presentation_facets.h"
#include "decoders/graph/source_facets.h"
#include "decoders/graph/utils/decoder_registry.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace DirectShowUtils {

using namespace DirectShow;

namespace {

// Graph dumps are switched on by this setting.
constexpr std::string_view kTestingKey = "Software/Dided/Testing";
constexpr std::string_view kDumpGraphsValue = "DumpGraphs";

// The first 16 bytes of every Windows Media file: the identifier of its header object.
constexpr std::array<std::uint8_t, 16> kAsfHeaderId = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

std::shared_ptr<Filter> CreateFilter(const FilterGraph& graph, const Guid& class_id) {
    std::shared_ptr<Filter> filter;
    ThrowIfFailed(graph.Catalog().Create(class_id, filter));
    return filter;
}

void AddNamed(FilterGraph& graph, const Guid& class_id, std::u16string_view name,
              std::shared_ptr<Filter>& out) {
    out = CreateFilter(graph, class_id);
    ThrowIfFailed(graph.AddFilter(out, name));
}

Pin* NthPin(Filter& filter, PinDirection direction, int n) {
    for (auto* pin : filter.Pins()) {
        if (pin->Direction() != direction) continue;
        if (n-- == 0) return pin;
    }
    return nullptr;
}

template <class Facet>
bool FindFilterWith(const FilterGraph& graph, std::shared_ptr<Filter>& out) {
    out.reset();
    for (const auto& filter : graph.EnumFilters())
        if (dynamic_cast<Facet*>(filter.get())) {
            out = filter;
            return true;
        }
    return false;
}

std::string Describe(const Filter& filter) { return unicode::ConvertWideToByte(filter.Name()); }

std::string GraphText(const FilterGraph& graph) {
    std::string text = "FILTERS\n";
    for (const auto& filter : graph.EnumFilters())
        text += "\"" + Describe(*filter) + "\" " + filter->ClassId().ToString() + "\n";
    text += "CONNECTIONS\n";
    for (const auto& filter : graph.EnumFilters())
        for (const auto* pin : filter->Pins()) {
            if (pin->Direction() != PinDirection::Output || !pin->IsConnected()) continue;
            const Pin* peer = pin->ConnectedTo();
            const MediaType* type = pin->CurrentMediaType();
            text += "\"" + Describe(*filter) + "\" \"" + unicode::ConvertWideToByte(pin->Name()) +
                    "\" -> \"" + Describe(peer->GetFilter()) + "\" \"" +
                    unicode::ConvertWideToByte(peer->Name()) + "\" " + type->majorType.ToString() + " " +
                    type->subtype.ToString() + "\n";
        }
    return text;
}

bool WriteWhole(const std::string& path, const std::string& text) {
    if (platform::CreateEmptyFile(path) != 0) return false;
    const auto file = platform::File::Open(path, platform::File::Access::Write);
    if (file.error != 0) return false;
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const auto written = file.value.WriteAt(0, bytes);
    return written.error == 0 && written.value == bytes.size();
}

}  // namespace

void AddNullRenderer(FilterGraph& graph, std::shared_ptr<Filter>& out) {
    AddNamed(graph, Classes::kNullRenderer, kNullRendererName, out);
}

void AddOverlayMixer(FilterGraph& graph, std::shared_ptr<Filter>& out, int version) {
    if (version == 1)
        AddNamed(graph, Classes::kOverlayMixer, kOverlayMixerName, out);
    else
        AddNamed(graph, Classes::kOverlayMixer2, kOverlayMixer2Name, out);
}

void AddAsyncFileReader(FilterGraph& graph, const std::string& path, std::shared_ptr<Filter>& out) {
    out = CreateFilter(graph, Classes::kAsyncReader);
    ThrowIfFailed(Required(dynamic_cast<IFileSourceFilter*>(out.get())).Load(path, nullptr));
    ThrowIfFailed(graph.AddFilter(out, kAsyncFileReaderName));
}

void AddAsfReader(FilterGraph& graph, const std::string& path, std::shared_ptr<Filter>& out) {
    out = graph.Catalog().Create(Classes::kWMAsfReader);
    if (!out) ThrowGraphError(kPointer);
    ThrowIfFailed(graph.AddFilter(out, kAsfReaderName));
    ThrowIfFailed(Required(dynamic_cast<IFileSourceFilter*>(out.get())).Load(path, nullptr));
}

void AddRTStreamSource(FilterGraph& graph, rt_stream* source, const MediaType* type,
                       std::shared_ptr<Filter>& out) {
    AddNamed(graph, Classes::kRTStreamSource, kRTStreamSourceName, out);
    MediaType plain;
    plain.majorType = MediaTypes::kStream;
    plain.formatType = FormatTypes::kNone;
    ThrowIfFailed(
        Required(dynamic_cast<IRTStreamSource*>(out.get())).SetSource(source, type ? type : &plain));
}

Status AddVideoMixingRenderer(FilterGraph& graph, const std::shared_ptr<Filter>& renderer, bool use_vmr9,
                              bool& ok) {
    ok = true;
    if (!renderer) return kOk;
    if (use_vmr9) {
        auto* config = dynamic_cast<IVMRFilterConfig9*>(renderer.get());
        if (!config) return kNoInterface;
        if (Failed(config->SetNumberOfStreams(1))) ok = false;
        return graph.AddFilter(renderer, kVMR9Name);
    }
    auto* config = dynamic_cast<IVMRFilterConfig*>(renderer.get());
    if (!config) return kNoInterface;
    if (Failed(config->SetNumberOfStreams(1))) {
        ok = false;
        return kOk;
    }
    return graph.AddFilter(renderer, kVMR7Name);
}

Status SetMixerStreamAlpha(Filter* renderer, bool use_vmr9, std::uint32_t stream, float alpha) {
    Required(renderer);
    if (use_vmr9) {
        auto* control = dynamic_cast<IVMRMixerControl9*>(renderer);
        return control ? control->SetAlpha(stream, alpha) : kNoInterface;
    }
    auto* control = dynamic_cast<IVMRMixerControl*>(renderer);
    return control ? control->SetAlpha(stream, alpha) : kNoInterface;
}

GraphRenderers FindRenderers(FilterGraph& graph) {
    GraphRenderers renderers;
    for (const auto& filter : graph.EnumFilters()) {
        Pin* in = nullptr;
        Pin* out = nullptr;
        GetFilterPins(filter.get(), in, out);
        if (out || !in || !in->IsConnected()) continue;
        MediaType type;
        if (Failed(in->ConnectionMediaType(type))) continue;
        if (type.majorType == MediaTypes::kVideo && !renderers.video) {
            renderers.video = filter;
            renderers.video_feed = in->ConnectedTo();
        } else if (type.majorType == MediaTypes::kAudio && !renderers.audio) {
            renderers.audio = filter;
            renderers.audio_feed = in->ConnectedTo();
        }
    }
    return renderers;
}

void GetFilterPins(Filter* filter, Pin*& in, Pin*& out) {
    in = nullptr;
    out = nullptr;
    if (!filter) return;
    for (auto* pin : filter->Pins()) {
        if (pin->Direction() == PinDirection::Input && !in) in = pin;
        if (pin->Direction() == PinDirection::Output && !out) out = pin;
        if (in && out) return;
    }
}

Pin* GetInputPin(Filter& filter, int n) { return NthPin(filter, PinDirection::Input, n); }

Pin* GetOutputPin(Filter& filter, int n) { return NthPin(filter, PinDirection::Output, n); }

bool IsAudioPin(const Pin& pin) { return PinOffersMediaType(pin, MediaTypes::kAudio, {}); }

void SetDVFullResolution(const Pin& pin) {
    if (auto* decoder = dynamic_cast<IIPDVDec*>(&pin.GetFilter()))
        ThrowIfFailed(decoder->put_IPDisplay(IIPDVDec::kFull));
}

bool PrepareDecoderForEncoding(const Pin& pin, std::int32_t width, std::int32_t height) {
    auto* decoder = dynamic_cast<IEncodingPictures*>(&pin.GetFilter());
    return decoder != nullptr && Succeeded(decoder->PrepareForEncoding(width, height));
}

bool DecodesForEncoding(const Pin& pin) {
    return dynamic_cast<const IEncodingPictures*>(&pin.GetFilter()) != nullptr;
}

bool PinOffersMediaType(const Pin& pin, const Guid& major_type, const Guid& subtype) {
    if (major_type.IsNull() && subtype.IsNull()) return true;
    for (const auto& type : pin.MediaTypes()) {
        if (!major_type.IsNull() && type.majorType != major_type) continue;
        if (subtype.IsNull() || type.subtype == subtype) return true;
    }
    return false;
}

bool IsFilterConnected(const Filter* filter) {
    if (!filter) return false;
    for (const auto* pin : filter->Pins())
        if (pin->IsConnected()) return true;
    return false;
}

bool IsFilterConnected(const std::shared_ptr<Filter>& filter) { return IsFilterConnected(filter.get()); }

bool RemoveFilterIfUnconnected(FilterGraph& graph, Filter& filter) {
    if (IsFilterConnected(&filter)) return false;
    graph.RemoveFilter(filter);
    return true;
}

void RemoveUnconnectedFilters(FilterGraph& graph) {
    for (const auto& filter : graph.EnumFilters()) RemoveFilterIfUnconnected(graph, *filter);
}

void DisconnectFilter(FilterGraph& graph, Filter& filter) {
    for (auto* pin : filter.Pins()) {
        if (Pin* peer = pin->ConnectedTo()) {
            graph.Disconnect(*pin);
            graph.Disconnect(*peer);
        }
    }
}

void RemoveUpstreamChain(FilterGraph& graph, Filter& filter, const Pin* via, bool remove) {
    for (const auto* pin : filter.Pins())
        if (pin->Direction() == PinDirection::Output && pin->IsConnected() && pin->ConnectedTo() != via)
            return;

    // The walk may take filters out of the graph: each is held until its part is done.
    const auto held = graph.Hold(filter);
    bool fed = false;
    for (auto* pin : filter.Pins()) {
        Pin* peer = pin->ConnectedTo();
        if (!peer || peer->Direction() != PinDirection::Output) continue;
        fed = true;
        const auto upstream = graph.Hold(peer->GetFilter());
        RemoveUpstreamChain(graph, peer->GetFilter(), pin, remove);
        if (peer->ConnectedTo() == pin) graph.Disconnect(*peer);
        graph.Disconnect(*pin);
    }
    if (fed && remove) graph.RemoveFilter(filter);
}

Status RenderUnconnectedOutputPins(FilterGraph& graph, Filter& filter) {
    for (auto* pin : filter.Pins()) {
        if (pin->IsConnected() || pin->Direction() != PinDirection::Output) continue;
        if (const Status status = graph.Render(*pin); Failed(status)) return status;
    }
    return kFalse;
}

bool FindSampleGrabber(const FilterGraph& graph, std::shared_ptr<Filter>& out) {
    return FindFilterWith<ISampleGrabber>(graph, out);
}

bool FindFileSource(const FilterGraph& graph, std::shared_ptr<Filter>& out) {
    return FindFilterWith<IFileSourceFilter>(graph, out);
}

bool FindBasicAudio(const FilterGraph& graph, std::shared_ptr<Filter>& out) {
    return FindFilterWith<IBasicAudio>(graph, out);
}

bool FindVideoWindow(const FilterGraph& graph, std::shared_ptr<Filter>& out) {
    return FindFilterWith<IVideoWindow>(graph, out);
}

bool FindOverlayMixer(const FilterGraph* graph, std::shared_ptr<Filter>& out) {
    out.reset();
    if (!graph) return false;
    for (const auto& filter : graph->EnumFilters())
        for (auto* pin : filter->Pins())
            if (pin->Direction() == PinDirection::Input && dynamic_cast<IMixerPinConfig*>(pin)) {
                out = filter;
                return true;
            }
    return false;
}

bool FindVideoRendererDownstream(const FilterGraph& graph, const Filter& filter,
                                 std::shared_ptr<Filter>& out) {
    out.reset();
    std::deque<const Filter*> pending{&filter};
    std::set<const Filter*> seen{&filter};
    while (!pending.empty()) {
        const Filter* current = pending.front();
        pending.pop_front();
        for (const auto* pin : current->Pins()) {
            if (pin->Direction() != PinDirection::Output || !pin->IsConnected()) continue;
            const Filter* next = &pin->ConnectedTo()->GetFilter();
            if (!seen.insert(next).second) continue;
            if (dynamic_cast<const IVideoWindow*>(next)) {
                out = graph.Hold(*next);
                return out != nullptr;
            }
            pending.push_back(next);
        }
    }
    return false;
}

void SetOverlayMixerStretched(FilterGraph& graph) {
    std::shared_ptr<Filter> mixer;
    if (!FindOverlayMixer(&graph, mixer)) return;
    Pin* in = nullptr;
    Pin* out = nullptr;
    GetFilterPins(mixer.get(), in, out);
    if (auto* config = dynamic_cast<IMixerPinConfig*>(in))
        config->SetAspectRatioMode(IMixerPinConfig::AspectRatioMode::Stretched);
}

void GetVideoDimensions(const MediaType& type, std::int32_t& width, std::int32_t& height,
                        std::uint16_t& bits) {
    const auto header = FindBitmapHeader(type);
    width = header ? header->width : 0;
    height = header ? header->height : 0;
    bits = header ? header->bitCount : 0;
}

bool IsWindowsMediaFile(const std::string& path) {
    if (path.empty()) return false;
    const auto file = platform::File::Open(path, platform::File::Access::Read);
    if (file.error != 0) return false;
    std::array<std::uint8_t, kAsfHeaderId.size()> start{};
    const auto read = file.value.ReadAt(0, start);
    return read.error == 0 && read.value == start.size() && start == kAsfHeaderId;
}

void DumpGraph(const FilterGraph& graph, const std::string& path) {
    try {
        std::uint32_t dump = 0;
        if (!ReadRegistryDWORD(kTestingKey, kDumpGraphsValue, dump) || dump == 0) return;
        const std::string name = AddExtension(path, "grf", true);
        const std::string text = GraphText(graph);
        if (WriteWhole(name, text)) return;
        std::string folder = platform::TemporaryFolder();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        WriteWhole(folder + GetLeafName(name), text);
    } catch (...) {
        // A dump is for inspection only; the graph works without it.
    }
}

}  // namespace DirectShowUtils
