#include "model/image/image_sink.h"

#include "core/editors/editor_prototype.h"
#include "core/tree/av_tree.h"

namespace Image {

const EditorPrototypes<ImageSink> kPrototypes;

void ImageSink::SetFile(const FileSpec& file) const {
    SetEntry(0);
    GetDeviceInfo().Clear();
    SetFullPathName(file.FullPath());
}

void ImageSink::SetDevice(const ImageTargets& target) const {
    // The target may be this sink's own device, which is about to be cleared.
    AVTree scratch;
    const DeviceInfo chosen(EditorEmbryo::ForRoot(&scratch));
    chosen.CopyIdentity(target);

    SetFile(FileSpec());
    SetIsFolder(false);
    GetDeviceInfo().CopyIdentity(chosen);
}

}  // namespace Image
