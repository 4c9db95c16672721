/*
 * Cuts volume identifiers to their limit before storing them, and converts the temporary directory
 * between a file spec and a stored reference, with a base folder given both ways.
 */
#include "model/image/image_options.h"

#include "core/editors/editor_prototype.h"
#include "core/tree/av_tree.h"
#include "model/image/file_references.h"

namespace Image {

const EditorPrototypes<ImageOptions, T5Text> kPrototypes;

void ImageOptions::SetVolumeId(const std::u16string& id) const {
    // The cut counts 16-bit units: 40 of them keep the first 32, and a shorter or empty name
    // passes unchanged.
    ImageOptionsEditorBase::SetVolumeId(id.substr(0, kLongestVolumeId));
}

void ImageOptions::SetVolumeSetId(const std::u16string& id) const {
    ImageOptionsEditorBase::SetVolumeSetId(id.substr(0, kLongestVolumeId));
}

bool ImageOptions::HasTempDirectory() const { return IsValid() && !FindTempDirectoryRef().Empty(); }

FileSpec ImageOptions::GetTempDirectory(const FileSpec& base) const {
    const FileRef folder = FindTempDirectoryRef();
    return folder.Empty() ? FileSpec() : ResolveReference(folder, base);
}

void ImageOptions::SetTempDirectory(const FileSpec& folder, const FileSpec& base) const {
    AVTree scratch;
    SetTempDirectoryRef(FileRef(&scratch, folder, base));
}

}  // namespace Image
