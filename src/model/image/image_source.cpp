/*
 * Edits the list of sources that go onto a disc, and turns file specs into stored references and
 * back. The setters build a new reference in a scratch tree that lasts only for the call, then
 * pass it to the stored field. TemporaryImageFolder builds a whole entry in the same way, appends
 * a copy of it and deletes that copy in its destructor.
 */
#include "model/image/image_source.h"

#include "core/editors/editor_prototype.h"
#include "core/tree/av_tree.h"
#include "model/image/dir_entry.h"
#include "model/image/file_references.h"

namespace Image {

const EditorPrototypes<FileDescriptor, ImageFolders, ImageSource> kPrototypes;

FileRef FileDescriptor::GetFile() const { return GetFileRef(); }

FileSpec FileDescriptor::GetFile(const FileSpec& base) const { return ResolveReference(GetFileRef(), base); }

void FileDescriptor::SetFile(const FileSpec& file, const FileSpec& base) const {
    AVTree scratch;
    SetFileRef(FileRef(&scratch, file, base));
}

bool FileDescriptor::IsEmpty() const { return FindFileRef().Empty() && !GetIsAuthoringScript(); }

bool FileDescriptor::IsFileReference() const {
    const DirEntry described = FindDirEntry();
    return !described.IsValid() || described.FindDirEntryArray().Empty();
}

void FileDescriptor::SetClickMeDataFolder(const FileSpec& folder) const {
    AVTree scratch;
    SetClickMeDataFolderRef(FileRef(&scratch, folder, FileSpec()));
}

bool FileDescriptor::ClickMeDataFolderExists() const {
    return GetClickMeDataFolderRef().Exists(FileRef::kUnattended);
}

FileSpec FileDescriptor::ResolveClickMeDataFolder() const { return GetClickMeDataFolderRef().Resolve(); }

// A list of 3 gains 2 entries; one of 5 or more is left as it is.
void ImageFolders::PadToFixedSlots() const {
    while (Size() < kFixedSlots) Append();
}

FileDescriptor ImageFolders::GetFixedSlot(std::uint32_t index) const {
    PadToFixedSlots();
    return GetSlot(index);
}

TemporaryImageFolder::TemporaryImageFolder(const ImageFolders& folders, const FileSpec& folder)
    : folders_(folders) {
    AVTree scratch;
    const FileDescriptor entry(EditorEmbryo::ForRoot(&scratch));
    entry.SetFile(folder, FileSpec());

    // Padding comes first, or the folder could land in a fixed position: a list of 2 grows to 5
    // and the folder gets index 5.
    folders_.PadToFixedSlots();
    entry_ = folders_.AppendCopy(entry);
}

TemporaryImageFolder::~TemporaryImageFolder() {
    // The index is asked for now, since the entry may have moved after the constructor ran.
    if (entry_.IsValid()) folders_.Delete(entry_.Index());
}

bool ImageSource::HasFile() const { return !FindFileRef().Empty(); }

FileSpec ImageSource::GetFile(const FileSpec& base) const { return ResolveReference(GetFileRef(), base); }

void ImageSource::SetFile(const FileSpec& file, const FileSpec& base) const {
    if (file.FullPath().empty()) return GetFileRef().Clear();

    AVTree scratch;
    SetFileRef(FileRef(&scratch, file, base));
}

}  // namespace Image
