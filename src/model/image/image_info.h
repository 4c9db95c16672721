#pragma once

#include "schema/image/css_info.h"
#include "schema/image/image_info.h"
#include "schema/image/vob_table.h"

namespace Image {

/// The sizes and positions of a built image, for the outputs that make masters of it.
class ImageInfo : public ImageInfoEditorBase {
public:
    using ImageInfoEditorBase::ImageInfoEditorBase;

    /// Both names write the one field that there is.
    void SetMetaDataEndSector(std::uint32_t sector) const { SetMetaDataStartSector(sector); }
};

/// One row of a master's VOB table.
class VobTable : public VobTableEditorBase {
public:
    using VobTableEditorBase::VobTableEditorBase;

    void SetVCPR_MAI(std::uint32_t value) const { SetVCPRMAI(value); }
};

}  // namespace Image
