#pragma once

#include "model/image/device_info.h"
#include "schema/image/image_sink.h"
#include "storage/files/file_spec.h"

namespace Image {

/// Where a build goes: a file or folder, or else a device. Choosing the one forgets the other.
class ImageSink : public ImageSinkEditorBase {
public:
    using ImageSinkEditorBase::ImageSinkEditorBase;

    std::string GetFullPathNameA() const { return GetFullPathName(); }
    bool IsDevice() const { return GetFullPathName().empty(); }

    /// Goes by the path alone: a storage handle is no number, so a stored `Entry` cannot name a live one.
    FileSpec GetFile() const { return FileSpec(GetFullPathName()); }
    void SetFile(const FileSpec& file) const;

    block_device::device_id GetDeviceID() const { return GetDeviceInfo().GetDeviceID(); }
    void SetDevice(const ImageTargets& target) const;
    /// Whether it is a drive that can rewrite parts of the disc that it holds.
    bool CanEditOnDisk() const { return IsDevice() && GetDeviceInfo().GetSupportsEditOnDisk(); }
};

}  // namespace Image
