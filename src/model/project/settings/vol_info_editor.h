#pragma once

#include <string_view>

#include "schema/deduva/layer_break.h"
#include "schema/deduva/primary_volume_descriptor.h"
#include "schema/deduva/vol_info.h"

/// The project's volume information: the type and name of the disc, its geometry, and its image script.
class VolInfoEditor : public Deduva::VolInfoEditorBase {
public:
    /// The entry point at which the user wants the second layer to begin.
    struct LayerBreakRefs {
        std::string pgc_ref;
        std::string break_ref;
    };

    /// Where the build put the layer break.
    struct LayerBreakPosition {
        std::string file_name;
        std::uint32_t logical_block = 0;
    };

    static constexpr std::u16string_view kDefaultDiscName = u"DVDVolume";

    using VolInfoEditorBase::VolInfoEditorBase;

    LayerBreakRefs GetLayerBreakRefs() const;
    LayerBreakPosition GetLayerBreakPosition() const;

    /// Any layer but 1 is the second.
    std::string GetDiscMasterID(std::uint32_t layer) const;

    PrimaryVolumeDescriptorEditor GetPrimaryVolumeDescriptor() const;
};
