#pragma once

#include "core/util/geometry.h"
#include "schema/deduva/zr_overview.h"

/// The switches of the whole project, such as its television system.
class ZROverViewEditor : public Deduva::ZROverviewEditorBase {
public:
    using ZROverviewEditorBase::ZROverviewEditorBase;

    /// The size of the project's menus and video, in pixels.
    PiSize GetFrameSize() const;
};
