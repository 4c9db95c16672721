// How a Video CD target describes its file set to the recording layer: the volume descriptor and the tree.

#include <algorithm>
#include <array>

#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/storage_status.h"
#include "core/util/unicode.h"
#include "devices/recording/cdx_file_system.h"
#include "devices/recording/vcd_burner.h"
#include "feedback/debug_log_file.h"
#include "output/targets/file_set/padus_cd_target.h"
#include "platform/clock.h"
#include "platform/file_system.h"

using block_device::recording::CdxFileSystemNode;
using block_device::recording::CdxVolumeDescriptor;

namespace {

// The layer's flags of a Video CD's volume.
constexpr std::int32_t kVolumeFlags = 0x211;
constexpr std::u16string_view kRootName = u"/";

// The node gets the same text for both of its names and belongs to no tree until the caller
// attaches it.
std::shared_ptr<CdxFileSystemNode> NamedNode(const std::string& name) {
    auto node = std::make_shared<CdxFileSystemNode>();
    node->set_name(unicode::ConvertByteToWide(name));
    node->set_second_name(unicode::ConvertByteToWide(name));
    return node;
}

// The layer's probe of each file it is given: it only writes to the debug log.
void ProbeSource(const std::u16string& source, const std::string& name) {
    // A file that cannot be found changes the line logged and nothing else; stopping for a missing
    // copy is the task of source_of.
    const std::string path = unicode::ConvertWideToByte(source);
    CDebugLogFile::WriteLine(path + " " + name);
    CDebugLogFile::WriteLine(platform::GetFileInfo(path).error == 0
                                 ? "TestCCdpFileSysNode find OK"
                                 : "TestCCdpFileSysNode FindFirstFile failed");
}

}  // namespace

std::shared_ptr<CdxVolumeDescriptor> PadusCDTarget::BuildVolumeDescriptor(const Image::VolumeParams& volume) {
    auto descriptor = std::make_shared<CdxVolumeDescriptor>();
    descriptor->flags = kVolumeFlags;
    {
        // The caller must not hold burner_mutex_. Without a burner the capacity is 0, so the
        // descriptor can be built before a recording starts, but then carries no size.
        const std::scoped_lock lock(burner_mutex_);
        descriptor->capacity = burner_ ? burner_->layout_capacity() : 0;
    }
    descriptor->volume_id = volume.GetVolumeId();
    descriptor->publisher_id = volume.GetPublisherId();
    descriptor->data_preparer_id = volume.GetDataPreparerId();
    descriptor->application_id = volume.GetApplicationId();
    descriptor->copyright_file_id = volume.GetCopyrightFileId();
    descriptor->abstract_file_id = volume.GetAbstractFileId();
    descriptor->bibliographic_file_id = volume.GetBibliographicFileId();
    descriptor->first_switch = 1;
    descriptor->second_switch = 1;
    // The time at which the descriptor is built, not a date taken from the image.
    descriptor->creation_date = platform::Now();
    return descriptor;
}

// Without a working folder the entry's own full path is returned without a look at the disk. With
// one, the entry's path is looked up below that folder, and a copy that is missing throws
// kFileNotFound, which ends the building of the tree.
std::u16string PadusCDTarget::source_of(const Image::DirEntry& file) const {
    if (!working_folder_) return unicode::ConvertByteToWide(file.GetFullPathNameA());
    const FileSpec copy = working_folder_->Lookup(file.GetPathName());
    if (!copy.Valid() || !copy.Exists()) throw FileError(StorageErr::kFileNotFound, copy);
    return unicode::ConvertByteToWide(copy.FullPath());
}

// Two passes build the tree: the four standard folders in fixed order, then AddDirectory for the
// rest. The folder names come from virtual methods, so the same code serves both disc types.
std::shared_ptr<CdxFileSystemNode> PadusCDTarget::BuildFileSystemTree() {
    auto root = std::make_shared<CdxFileSystemNode>();
    root->set_name(std::u16string(kRootName));

    struct Standard {
        const std::string& name;
        bool required;
    };
    // For a Video CD this gives VCD, EXT, SEGMENT, MPEGAV; for a Super Video CD, SVCD, EXT,
    // SEGMENT, MPEG2. A missing EXT is passed over, while a missing folder of the other three
    // throws.
    const std::array<Standard, 4> standard{{{GetInfoFolderName(), true},
                                            {GetExtFolderName(), false},
                                            {GetSegmentFolderName(), true},
                                            {GetTrackFolderName(), true}}};
    for (const Standard& folder : standard) {
        const Image::DirEntry entry = root_.GetDirEntryArray().Find(folder.name, Image::NameMatch::Exact);
        if (!entry.IsValid()) {
            if (folder.required) QK_X::ThrowDVDErr(msg::kInternalSoftwareError);
            continue;
        }
        const auto node = NamedNode(folder.name);
        node->attach(*root, 0);
        // What lies in a standard folder is recorded as files, whatever it is.
        for (const Image::DirEntry& child : entry.GetDirEntryArray()) {
            const auto file = NamedNode(child.GetFileName());
            // The children go through source_of like other files, so one without a copy in the
            // working folder stops the recording before it starts.
            file->set_source_path(source_of(child));
            file->attach(*node, 0);
        }
    }
    // Level 0 makes AddDirectory leave out the four folders attached above, which would otherwise
    // appear twice.
    AddDirectory(*root, root_, 0);
    return root;
}

// Walks depth first in the order of the entries, attaching each folder before going into it. An
// entry that is not a directory is refused with its path in the message.
void PadusCDTarget::AddDirectory(CdxFileSystemNode& parent, const Image::DirEntry& directory,
                                 std::int32_t level) {
    if (!directory.GetIsDirectory())
        FileError::ThrowWithText(msg::kInternalSoftwareError, directory.GetPathName());
    const std::array<const std::string*, 4> standard{&GetInfoFolderName(), &GetExtFolderName(),
                                                     &GetSegmentFolderName(), &GetTrackFolderName()};
    for (const Image::DirEntry& child : directory.GetDirEntryArray()) {
        const std::string name = child.GetFileName();
        if (child.GetIsDirectory()) {
            // The names count at the root alone and for directories alone: a folder "EXT" one
            // level down is kept, and so is a root file of that name. The comparison is
            // case-sensitive.
            if (level == 0 &&
                std::ranges::any_of(standard, [&](const std::string* folder) { return *folder == name; }))
                continue;
            const auto node = NamedNode(name);
            node->attach(parent, 0);
            AddDirectory(*node, child, level + 1);
            continue;
        }
        // Resolved before the node is made, so a missing copy throws without leaving a node for it
        // in the tree.
        const std::u16string source = source_of(child);
        ProbeSource(source, name);
        const auto node = NamedNode(name);
        node->set_source_path(source);
        node->attach(parent, 0);
    }
}
