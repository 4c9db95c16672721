#pragma once

namespace DirectShow {

class FilterCatalog;

/// Registers the filters of the engine's own that stand at the ends of a graph and between its stages:
/// renderers, the grabber, the overlay mixers, the stream source and sink, the time-skew filter and the
/// detagger of recordings.
void RegisterEngineFilters(FilterCatalog& catalog);

}  // namespace DirectShow
