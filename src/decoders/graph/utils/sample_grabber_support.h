#pragma once

#include <cstdint>
#include <memory>

#include "decoders/graph/filter_graph.h"
#include "decoders/graph/grabber_facets.h"

/// Putting a sample grabber into a graph, and hearing what passes it.
namespace DirectShowUtils {

using DirectShow::Filter;
using DirectShow::FilterGraph;
using DirectShow::MediaSample;
using DirectShow::Status;

/// Adds a grabber as "Sample Grabber (V)"; failures are thrown.
void AddSampleGrabber(FilterGraph& graph, std::shared_ptr<Filter>& out);

/// Sets the grabber to take uncompressed video: 32 bits gives RGB32, 12 planar 4:2:0 YUV (I420), any other
/// non-zero depth RGB24, and
/// 0 the display's depth. A grabber without the facet throws `kPointer`.
void SetGrabberMediaType(Filter& grabber, int bits_per_pixel);

/// Puts an unconnected grabber into the video path of a built graph, just before the video renderer and in
/// place of an overlay mixer. When it cannot connect, the path is joined again without it.
void InsertSampleGrabber(FilterGraph& graph, Filter& grabber);

/// Hands every sample that passes a grabber to a plain function, with a context of the caller's.
class DSGrabberCallBack : public DirectShow::ISampleGrabberCB {
public:
    /// `time` in seconds; `length` is the buffer's allocated size for a sample, the data's for a buffer.
    using Callback = void (*)(std::intptr_t context, double time, std::uint8_t* bytes, std::int32_t length);

    void SetCallback(Callback callback, std::intptr_t context) {
        callback_ = callback;
        context_ = context;
    }

    Status SampleCB(double time, MediaSample& sample) override;
    Status BufferCB(double time, std::uint8_t* buffer, std::int32_t length) override;

private:
    Callback callback_ = nullptr;
    std::intptr_t context_ = 0;
};

}  // namespace DirectShowUtils
