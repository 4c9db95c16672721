/*
 * Creates a grabber, sets the video type it takes, splices it into a connected graph ahead of the
 * video renderer and passes its callbacks on to a plain function. Failed graph calls are mostly
 * thrown, but a grabber that will not connect is handled in place: the two pins around the gap are
 * joined directly again.
 */
#include "decoders/graph/utils/sample_grabber_support.h"

#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/graph_error.h"
#include "decoders/graph/guids.h"
#include "decoders/graph/media_sample.h"
#include "decoders/graph/pin.h"
#include "decoders/graph/utils/graph_helpers.h"

namespace DirectShowUtils {

using namespace DirectShow;

namespace {

// The engine's display runs at 32 bits a pixel.
constexpr int kDisplayBitsPerPixel = 32;
// Planar 4:2:0 pictures.
constexpr int kPlanarBitsPerPixel = 12;

}  // namespace

void AddSampleGrabber(FilterGraph& graph, std::shared_ptr<Filter>& out) {
    std::shared_ptr<Filter> filter;
    ThrowIfFailed(graph.Catalog().Create(Classes::kSampleGrabber, filter));
    // Set before the filter is added, so when adding fails the caller still holds the new filter;
    // when creation fails, `out` is unchanged.
    out = filter;
    ThrowIfFailed(graph.AddFilter(out, kSampleGrabberName));
}

void SetGrabberMediaType(Filter& grabber, int bits_per_pixel) {
    auto& facet = Required(dynamic_cast<ISampleGrabber*>(&grabber));
    const int bits = bits_per_pixel == 0 ? kDisplayBitsPerPixel : bits_per_pixel;
    // Only the types are filled in here, not a picture size.
    MediaType type;
    type.majorType = MediaTypes::kVideo;
    type.subtype = bits == 32                    ? Subtypes::kRGB32
                   : bits == kPlanarBitsPerPixel ? Subtypes::kI420
                                                 : Subtypes::kRGB24;
    type.formatType = FormatTypes::kVideoInfo;
    ThrowIfFailed(facet.SetMediaType(type));
}

void InsertSampleGrabber(FilterGraph& graph, Filter& grabber) {
    if (IsFilterConnected(&grabber)) return;
    std::shared_ptr<Filter> renderer;
    if (!FindVideoWindow(graph, renderer)) return;

    std::shared_ptr<Filter> mixer;
    const bool has_mixer = FindOverlayMixer(&graph, mixer);
    Pin* upstream = nullptr;
    Pin* downstream = nullptr;
    // The peers of a connected mixer become the two ends to join, and are read before the mixer
    // leaves the graph. An unconnected mixer is removed too, but the ends then come from the
    // renderer's first input.
    if (has_mixer && IsFilterConnected(mixer)) {
        Pin* mixer_in = nullptr;
        Pin* mixer_out = nullptr;
        GetFilterPins(mixer.get(), mixer_in, mixer_out);
        upstream = mixer_in ? mixer_in->ConnectedTo() : nullptr;
        downstream = mixer_out ? mixer_out->ConnectedTo() : nullptr;
    } else {
        downstream = GetInputPin(*renderer, 0);
        upstream = downstream ? downstream->ConnectedTo() : nullptr;
        if (downstream) ThrowIfFailed(graph.Disconnect(*downstream));
        if (upstream) ThrowIfFailed(graph.Disconnect(*upstream));
    }
    if (has_mixer) ThrowIfFailed(graph.RemoveFilter(*mixer));
    if (!upstream || !downstream) return;

    Pin* grabber_in = nullptr;
    Pin* grabber_out = nullptr;
    GetFilterPins(&grabber, grabber_in, grabber_out);
    // A missing grabber pin ends the test before a connection is tried. On this path upstream does
    // not lead into the grabber, so it can go straight to downstream.
    if (!grabber_in || !grabber_out || Failed(graph.Connect(*upstream, *grabber_in))) {
        ThrowIfFailed(graph.Connect(*upstream, *downstream));
        return;
    }
    if (Failed(graph.Connect(*grabber_out, *downstream))) {
        // Upstream now leads into the grabber, so both ends of that link are released before
        // upstream is joined to downstream.
        ThrowIfFailed(graph.Disconnect(*upstream));
        graph.Disconnect(*grabber_in);
        ThrowIfFailed(graph.Connect(*upstream, *downstream));
    }
}

Status DSGrabberCallBack::SampleCB(double time, MediaSample& sample) {
    if (!callback_) return kOk;
    // The pointer is handed on as the sample gives it, with no copy made here.
    callback_(context_, time, sample.GetPointer(), static_cast<std::int32_t>(sample.GetSize()));
    return kOk;
}

Status DSGrabberCallBack::BufferCB(double time, std::uint8_t* buffer, std::int32_t length) {
    if (callback_) callback_(context_, time, buffer, length);
    return kOk;
}

}  // namespace DirectShowUtils
