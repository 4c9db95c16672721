#pragma once

#include "schema/menu_core/color_info.h"
#include "schema/stream/hli_button_color.h"

namespace MenuCore {

/// The colours of a menu's subpicture, and its three sets of highlight colours.
class ColorInfoEditor : public ColorInfoEditorBase {
public:
    using ColorInfoEditorBase::ColorInfoEditorBase;

    /// Set 1, 2 or 3; an invalid editor for any other number.
    Stream::HLIButtonColorEditor GetHLIButtonColor(std::int32_t number) const;
    /// Set 1, 2 or 3 into `out`; any other number leaves `out` as it was.
    Stream::HLIButtonColorEditor& GetHLIButtonColor(std::int32_t number,
                                                    Stream::HLIButtonColorEditor& out) const;
};

}  // namespace MenuCore
