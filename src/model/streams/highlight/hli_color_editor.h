#pragma once

#include "schema/stream/hli_color.h"

namespace Stream {

/// A palette index or a contrast, 0 to 15, for each kind of subpicture pixel.
struct PixelValues {
    std::uint32_t back = 0;
    std::uint32_t pat = 0;
    std::uint32_t e1 = 0;
    std::uint32_t e2 = 0;

    bool operator==(const PixelValues&) const = default;
};

/// Stored `PixelValues`: the colours or the contrasts of a highlight or a subpicture.
class HLIColorEditor : public HLIColorEditorBase {
public:
    using HLIColorEditorBase::HLIColorEditorBase;

    PixelValues GetColors() const { return {GetBack(), GetPat(), GetE1(), GetE2()}; }
    void SetColors(const PixelValues& values) const;
};

}  // namespace Stream
