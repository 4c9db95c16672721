// The editable copy of a project on its own disc.

#include "build/driver/formatter/formatter.h"
#include "core/errors/qk_x.h"
#include "image/dir_entry.h"
#include "image/image_source.h"
#include "storage/files/file_utilities.h"

namespace Image {
namespace {

constexpr char kAlwaysArchiveMarker[] = "add.egg";
constexpr char kNeverArchiveMarker[] = "dont.add.egg";
constexpr char kStartPage[] = "ClickMe.htm";

// add.egg is looked up first and so wins when both markers exist; with neither, root keeps the
// inclusion it already had.
void ApplyMarkerFiles(const FileDescriptor& root) {
    if (FileUtilities::EmbeddedFileExists(kAlwaysArchiveMarker)) {
        root.SetIncludeZR(zr_inclusions::Project);
    } else if (FileUtilities::EmbeddedFileExists(kNeverArchiveMarker)) {
        root.SetIncludeZR(zr_inclusions::None);
    }
}

}  // namespace

void Formatter::add_project_archive(const ZREditor&, const FileSpec&, const FileDescriptor& root) {
    ApplyMarkerFiles(root);
    if (root.GetIncludeZR() != zr_inclusions::None) ThrowUnimplemented("archiving the project on the disc");
}

void Formatter::add_host_folder(const FileSpec& folder, const DirEntryArray& into) {
    for (const FileSpec& host : folder.GetChildren()) {
        const DirEntry entry = into.Append();
        entry.SetFileName(host.LeafName());
        entry.SetFullPathName(host.FullPath());
        // This holds at every depth, since the recursion below comes through here too: folders and
        // files alike are hidden unless their leaf name is exactly ClickMe.htm.
        entry.SetHidden(host.LeafName() != kStartPage);
        entry.SetModifiedDate(host.ModifiedDate());
        entry.SetCreationDate(host.CreationDate());
        entry.SetIsDirectory(host.IsDirectory());
        if (entry.GetIsDirectory()) add_host_folder(host, entry.GetDirEntryArray());
    }
}

}  // namespace Image
