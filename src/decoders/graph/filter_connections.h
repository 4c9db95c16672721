#pragma once

// Whether a filter is joined to any other, which a graph asks both as it builds and as it runs.

#include "decoders/graph/filter.h"

namespace DirectShow {

bool IsConnectedAnywhere(const Filter& filter);

}  // namespace DirectShow
