/*
 * Fills a filter catalog with the engine's own filters. A table pairs each class id with a name, a
 * category and a maker, and a loop hands the rows to the catalog one by one. No filter is built
 * here: a maker runs only when it is called, and gives a new instance on each call.
 */
#include "decoders/filters/engine_filters.h"

#include "decoders/filters/audio_renderer.h"
#include "decoders/filters/detagger.h"
#include "decoders/filters/null_renderer.h"
#include "decoders/filters/overlay_mixer.h"
#include "decoders/filters/rt_stream_sink.h"
#include "decoders/filters/rt_stream_source.h"
#include "decoders/filters/sample_grabber.h"
#include "decoders/filters/time_skew_filter.h"
#include "decoders/filters/video_renderers.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/guids.h"

namespace DirectShow {
namespace {

// Binds the constructor arguments to the class now and leaves the construction for later; `T` must
// be constructible from copies of them.
template <class T, class... Arguments>
FilterCatalogEntry Entry(const Guid& class_id, std::u16string name, FilterCategory category,
                         Arguments... arguments) {
    // The captures are copies because the maker outlives this call, and references to the
    // parameters would dangle.
    return {class_id, std::move(name), category, [=] { return std::make_shared<T>(arguments...); }};
}

}  // namespace

// Both overlay mixer rows build the same C++ class. The number passed must agree with the class id
// beside it, since the constructor picks its own id from it: 1 gives `kOverlayMixer`, 2 gives
// `kOverlayMixer2`.
void RegisterEngineFilters(FilterCatalog& catalog) {
    using enum FilterCategory;
    // The default renderers end a stream that is rendered automatically; the rest are added by class.
    const FilterCatalogEntry entries[] = {
        Entry<VideoRenderer>(Classes::kVideoRenderer, u"Video Renderer", Renderer),
        Entry<AudioRenderer>(Classes::kAudioRenderer, u"Audio Renderer", Renderer),
        Entry<VideoMixingRenderer9>(Classes::kVideoMixingRenderer9, u"Video Mixing Renderer 9", ByClassOnly),
        Entry<VideoMixingRenderer7>(Classes::kVideoMixingRenderer7, u"Video Mixing Renderer 7", ByClassOnly),
        Entry<NullRenderer>(Classes::kNullRenderer, u"Null Renderer", ByClassOnly),
        Entry<SampleGrabber>(Classes::kSampleGrabber, u"SampleGrabber", ByClassOnly),
        Entry<OverlayMixer>(Classes::kOverlayMixer, u"Overlay Mixer", ByClassOnly, 1),
        Entry<OverlayMixer>(Classes::kOverlayMixer2, u"Overlay Mixer 2", ByClassOnly, 2),
        Entry<RTStreamSource>(Classes::kRTStreamSource, u"Dided RT Stream Source", ByClassOnly),
        Entry<RTStreamSink>(Classes::kRTStreamSink, u"RTStreamSink", ByClassOnly),
        Entry<TimeSkewFilter>(Classes::kAudioTimeSkew, u"Audio TimeSkew", ByClassOnly),
        Entry<Detagger>(Classes::kDecryptTagFilter, u"Encrypt/Tag", ByClassOnly),
    };
    for (const auto& entry : entries) catalog.Register(entry);
}

}  // namespace DirectShow
