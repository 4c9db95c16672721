#pragma once

#include <vector>

#include "model/project/tracks/session_names.h"
#include "schema/deduva/stream_ref.h"

SessionNames SessionNamesOf(const std::vector<StreamRefEditor>& refs);

/// Renames the entries that `refs` refer to. Names that the map lacks stay as they are.
void MapSessionNames(const std::vector<StreamRefEditor>& refs, const SessionNameMap& names);
