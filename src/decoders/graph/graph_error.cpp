/*
 * Turns a status into an exception without testing it, so callers check `Failed` first, as
 * `ThrowIfFailed` does.
 */
#include "decoders/graph/graph_error.h"

namespace DirectShow {

GraphError::GraphError(Status status) : QK_X(ErrorFamily::QK, status) {}

GraphError::GraphError(Status status, std::string_view text) : QK_X(ErrorFamily::QK, status, text) {}

void ThrowGraphError(Status status) { throw GraphError(status); }

}  // namespace DirectShow
