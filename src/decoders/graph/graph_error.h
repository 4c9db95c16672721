#pragma once

#include <string_view>

#include "core/errors/qk_x.h"
#include "decoders/graph/status.h"

namespace DirectShow {

/// A failed status thrown as an exception, of family "QKer" with the status as its code. Graph builders
/// throw it; the decoder's operations catch it and answer the status.
class GraphError : public QK_X {
public:
    explicit GraphError(Status status);
    GraphError(Status status, std::string_view text);

    Status GetStatus() const { return GetValue(); }
};

[[noreturn]] void ThrowGraphError(Status status);

/// Throws a failed status; a success returns.
inline void ThrowIfFailed(Status status) {
    if (Failed(status)) ThrowGraphError(status);
}

/// A facet or object that a step cannot do without: null throws `kPointer`.
template <class T>
T& Required(T* object) {
    if (!object) ThrowGraphError(kPointer);
    return *object;
}

}  // namespace DirectShow
