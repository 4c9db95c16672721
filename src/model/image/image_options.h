#pragma once

#include "schema/image/image_options.h"
#include "schema/image/layer_options.h"
#include "schema/image/master_options.h"
#include "schema/image/t5_text.h"
#include "storage/files/file_spec.h"

namespace Image {

/// The file systems of an image, the identifiers of its volume and the options of its master.
class ImageOptions : public ImageOptionsEditorBase {
public:
    /// In 16-bit units.
    static constexpr std::size_t kLongestVolumeId = 32;

    using ImageOptionsEditorBase::ImageOptionsEditorBase;

    bool GetBuildUdf() const { return GetBuildUDF(); }
    void SetForceADP_IDBits(bool force) const { SetForceADPIDBits(force); }

    // A longer identifier is cut.
    void SetVolumeId(const std::u16string& id) const;
    void SetVolumeSetId(const std::u16string& id) const;

    /// False for an invalid editor too.
    bool HasTempDirectory() const;
    /// Not valid when none is set.
    FileSpec GetTempDirectory(const FileSpec& base) const;
    void SetTempDirectory(const FileSpec& folder, const FileSpec& base) const;
};

/// The free text of a master.
class T5Text : public T5TextEditorBase {
public:
    using T5TextEditorBase::T5TextEditorBase;

    void SetContentID(const std::string& id) const { SetContentId(id); }
};

}  // namespace Image
