/*
 * Fills a filter catalog with the file source, splitter, decoders, converter and file readers that
 * work over the media layer. Each table row joins a class id, name and category to a maker from
 * `Maker`, and the closing loop registers the rows in table order. The filters themselves are
 * built only when a maker is called.
 */
#include "decoders/filters/media_layer_filters.h"

#include "decoders/filters/audio_decoder_filter.h"
#include "decoders/filters/file_source.h"
#include "decoders/filters/media_splitter.h"
#include "decoders/filters/video_decoder_filter.h"
#include "decoders/graph/filter_catalog.h"
#include "decoders/graph/guids.h"

namespace DirectShow {
namespace {

// Gives a maker that keeps its own copies of the arguments and passes them to a new `T` on every
// call, so no two calls share an instance.
template <class T, class... Arguments>
std::function<std::shared_ptr<Filter>()> Maker(Arguments... arguments) {
    return [=] { return std::make_shared<T>(arguments...); };
}

}  // namespace

void RegisterMediaLayerFilters(FilterCatalog& catalog) {
    using Codings = VideoDecoderFilter::Codings;
    // `AudioDecoderFilter` stands behind two rows and learns from its argument which of them it
    // is, so the id given to `Maker` must repeat the id that opens the row.
    const FilterCatalogEntry entries[] = {
        {Classes::kAsyncReader, u"File Source (Async.)", FilterCategory::ByClassOnly,
         Maker<FileSourceFilter>()},
        {Classes::kDerozirMPEGSplitter, u"Derozir MPEG Splitter (RAZE)", FilterCategory::Splitter,
         Maker<MediaSplitter>()},
        {Classes::kDerozirMPEGVideoDecoder, u"Derozir MPEG Video Decoder (RAZE)", FilterCategory::Decoder,
         Maker<VideoDecoderFilter>(Codings::AllButDv)},
        {Classes::kDerozirDVDecoder, u"Derozir DV Decoder (RAZE)", FilterCategory::Decoder,
         Maker<DVDecoderFilter>()},
        {Classes::kDerozirMPEGAudioDecoder, u"Derozir MPEG Audio Decoder (RAZE)", FilterCategory::Decoder,
         Maker<AudioDecoderFilter>(Classes::kDerozirMPEGAudioDecoder)},
        {Classes::kDivedezAudioDecoder, u"Divedez Audio Decoder (RAZE)", FilterCategory::Decoder,
         Maker<AudioDecoderFilter>(Classes::kDivedezAudioDecoder)},
        {Classes::kACMWrapper, u"ACM Wrapper", FilterCategory::Converter, Maker<AcmWrapper>()},
        {Classes::kWMAsfReader, u"WM ASF Reader", FilterCategory::ByClassOnly, Maker<AsfReader>()},
        {Classes::kStreamBufferSource, u"Stream Buffer Source", FilterCategory::ByClassOnly,
         Maker<StreamBufferSource>()},
    };
    for (const FilterCatalogEntry& entry : entries) catalog.Register(entry);
}

}  // namespace DirectShow
