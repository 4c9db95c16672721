#pragma once

namespace DirectShow {

class FilterCatalog;

/// Registers the filters that work over the media layer: "File Source (Async.)", the
/// splitter "Derozir MPEG Splitter (RAZE)", the decoders "Derozir MPEG Video Decoder (RAZE)",
/// "Derozir DV Decoder (RAZE)", "Derozir MPEG Audio Decoder (RAZE)" and "Divedez Audio Decoder (RAZE)",
/// the "ACM Wrapper", and the file readers "WM ASF Reader" and "Stream Buffer Source".
void RegisterMediaLayerFilters(FilterCatalog& catalog);

}  // namespace DirectShow
