/*
 * Lets a build rewrite a disc in the drive while keeping files that the project already plays from
 * it. Preparation reads the disc and enters its reusable VOB files into the slot, and formatting
 * then works from that slot. When the formatter reports that the disc must be defragmented, the
 * files are copied to the host, the projects are pointed at the copies and formatting is repeated
 * with an emptied slot. The collected paths and the pending restore travel between these steps in
 * the EditedDisc, so preparation has to come first.
 */
#include "dvd/driver/edit_on_disc.h"

#include "core/errors/build_messages.h"
#include "core/errors/edit_disc_errors.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "devices/mmc/device.h"
#include "devices/stream/device_rt_stream.h"
#include "dvd/driver/formatter/formatter.h"
#include "feedback/dided_status.h"
#include "macros/project/project_mover.h"
#include "model/image/device_info.h"
#include "model/image/dir_entry.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_sink.h"
#include "model/image/image_source.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/session_files/sf_set.h"
#include "platform/volumes.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/qdx_dir_entry.h"
#include "storage/fs/qdx_volume.h"

namespace Image {
namespace {

constexpr char kSourcesFolder[] = "Sources";

edit_on_disk ModeOf(const ImageScript& script) { return script.GetImageOptions().GetEditOnDisk(); }

/// A drive moves whole blocks; a file system asks for any bytes.
class block_reading_rt_stream final : public file_rt_stream {
public:
    // Only a reference is kept, so the block stream must outlive this reader.
    explicit block_reading_rt_stream(file_rt_stream& blocks) : blocks_(blocks) {}

    // Widens the request to whole sectors, reads those and copies out the part asked for. With
    // 2048-byte sectors, 100 bytes at 3000 read the sector from 2048 to 4096 and copy from offset
    // 952. If only 1000 bytes arrive, 48 are returned, with the end of data as status unless the
    // read itself failed.
    transfer read_at(std::int64_t pos, buffer bytes) override {
        if (pos < 0) return {0, kUnsupported};
        const std::int64_t first = pos / kSectorSize * kSectorSize;
        const std::int64_t end = (pos + std::ssize(bytes) + kSectorSize - 1) / kSectorSize * kSectorSize;
        whole_.resize(static_cast<std::size_t>(end - first));
        const transfer done = blocks_.read_at(first, whole_);
        const std::int64_t available =
            std::clamp<std::int64_t>(std::ssize(whole_) - (pos - first), 0, std::ssize(bytes));
        const std::int64_t moved =
            std::min<std::int64_t>(available, std::int64_t(done.count) - (pos - first));
        if (moved > 0) std::copy_n(whole_.begin() + (pos - first), moved, bytes.begin());
        const std::size_t count = moved > 0 ? static_cast<std::size_t>(moved) : 0;
        return {count, count == bytes.size() ? 0 : (done.ok() ? kEndOfData : done.status)};
    }
    transfer write_at(std::int64_t, const_buffer) override { return {0, kUnsupported}; }
    file_size get_file_size() override { return blocks_.get_file_size(); }
    std::int32_t set_file_size(std::int64_t) override { return kUnsupported; }

private:
    file_rt_stream& blocks_;
    // Kept between calls to reuse its memory, so two reads must not run at the same time.
    std::vector<std::uint8_t> whole_;
};

/// The disc in the drive, read through our own UDF reader.
class MountedDisc {
public:
    // The volume is given the address of the reader, so the object must stay where it was built.
    // The stream's status is checked before mounting, so that a drive error is reported as such
    // and not as a file system error.
    explicit MountedDisc(const ImageSink& sink)
        : drive_(sink.GetDeviceID()), stream_(drive_), reader_(stream_) {
        if (const std::int32_t status = stream_.get_status(); status != 0) QK_X::ThrowDVDErr(status);
        volume_ = QDX_VOLUME(COMMON_ALL::VT_UDF, &reader_);
        const std::string drive_name = sink.GetDeviceInfo().GetDriveName();
        if (const StorageStatus status = volume_.mount(); status != StorageErr::kNone)
            FileError::ThrowFileError(status, drive_name);
        const StorageResult<QDX_DIR_ENTRY> root = volume_.getRootDirEntry();
        if (!root.ok()) FileError::ThrowFileError(root.status, drive_name);
        root_ = FileSpec(root.value);
    }

    const FileSpec& Root() const { return root_; }

private:
    // The order of these members matters: each of the first three is built on the one before it,
    // and they are destroyed in reverse.
    block_device::device drive_;
    device_rt_stream stream_;
    block_reading_rt_stream reader_;
    QDX_VOLUME volume_;
    FileSpec root_;
};

/// Moves references by the paths that they store, for files that need not be where the references lead.
class StoredPathMover final : public ZREditorMacros::ZRMoverBase {
public:
    explicit StoredPathMover(const EditDiscRestore::PathMap& map) : map_(map) {}

    // The stored path is looked up as text, without first finding the file. A path that is not in
    // the map goes through the usual search.
    FileSpec DoIt(const FileRef& reference, const FileSpec& base) override {
        const auto found = map_.find(reference.GetFullPathName());
        if (found == map_.end()) return Find(reference, base);
        const FileSpec file(found->second);
        reference.SetBase(base);
        reference.SetFile(file, base);
        return file;
    }
    bool UpdatesProject() const override { return true; }

private:
    const EditDiscRestore::PathMap& map_;
};

void Rewrite(const std::vector<ZREditor>& projects, ZREditorMacros::ZRMover::PathMap& map) {
    ZREditorMacros::ZREggMover mover(map);
    for (const ZREditor& project : projects) mover.ProcessZR(project, true);
}

// When the host is the same project, or there is none, just one is returned, so that no project is
// rewritten twice.
std::vector<ZREditor> BothProjects(const ZREditor& project, const ZREditor& host) {
    if (!host.IsValid() || host.Tree() == project.Tree()) return {project};
    return {project, host};
}

}  // namespace

// An exception must not leave a destructor, as that would end the program. After a commit or an
// earlier restore the map is empty and nothing happens.
EditDiscRestore::~EditDiscRestore() {
    try {
        Restore();
    } catch (...) {
        // The driver is going; the user still has the files of both places.
    }
}

void EditDiscRestore::Restore() {
    if (map_.empty()) return;
    // A file that stayed on the disc under another name is pointed back at its old name; the copies on the
    // host stay what the project uses.
    PathMap back;
    // The map is turned round for entries with both paths on the same root. A file renamed on the
    // disc from VTS_01_1.VOB to VTS_02_1.VOB gives an entry from the second name to the first; one
    // copied from the disc to another volume gives none.
    for (const auto& [source, destination] : map_) {
        if (SameRootPath(FileSpec(source), FileSpec(destination))) back[destination] = source;
    }
    // Cleared before the projects are touched, so a second call, or the destructor after a failure
    // here, does not start over.
    map_.clear();
    StoredPathMover mover(back);
    for (const ZREditor& project : projects_) mover.ProcessZR(project, true);
}

void PrepareEditDisc(const ImageScript& script, const FileDescriptor& slot, const ZREditor& project,
                     Formatter& formatter, EditedDisc& disc) {
    // Done in every mode, so entries of an earlier build do not remain even when no disc is
    // edited.
    slot.GetDirEntry().Clear();
    if (ModeOf(script) == edit_on_disk::Off) return;

    const ImageSink sink = script.GetImageSink();
    if (!sink.CanEditOnDisk()) QK_X::Throw(msg::kInternalSoftwareError, "the destination cannot edit a disc");
    if (!slot.GetFile().Empty())
        QK_X::Throw(msg::kInternalSoftwareError, "a disc is edited in place only from the open project");
    sink.GetDeviceInfo().SetDontEjectOnCompletion(true);

    // Must live until the VOB files have been added, since the root handed over belongs to its
    // volume.
    const MountedDisc mounted(sink);
    // The set outlives a build's preparation, so paths from an earlier run are dropped first.
    disc.collected.clear();
    ZREditorMacros::ZRCollector(disc.collected).ProcessZR(project, true);
    // The project names the disc's files where the disc is mounted; a disc that is not holds none of them.
    const platform::Result<platform::VolumeInfo> volume =
        platform::DescribeVolume(sink.GetDeviceInfo().GetDriveName());
    if (volume.error != 0 || volume.value.mount_path.empty()) return;
    // The same disc is given twice: as its root in our own reader and as the path under which the
    // project's references name it.
    formatter.add_existing_vobs(slot, mounted.Root(), volume.value.mount_path, disc.collected);
}

void FormatWithDefragRetry(const ImageScript& script, const FileDescriptor& slot, const ZREditor& project,
                           const ZREditor& host, Formatter& formatter, EditedDisc& disc,
                           DidedStatus& status) {
    try {
        formatter.format(project, script.GetImageSink(), slot);
    } catch (const ::EditDisc::errMustDefragmentThisDisc&) {
        // The extraction reads the slot's entries, so it must come before the slot is cleared.
        // Other errors pass through, and so does a second request to defragment.
        ExtractForEditOnDisk(script, slot, project, host, formatter, disc, status);
        slot.GetDirEntry().Clear();
        formatter.format(project, script.GetImageSink(), slot);
    }
}

void ExtractForEditOnDisk(const ImageScript& script, const FileDescriptor& slot, const ZREditor& project,
                          const ZREditor& host, Formatter& formatter, EditedDisc& disc, DidedStatus& status) {
    const edit_on_disk mode = ModeOf(script);
    if (mode == edit_on_disk::Off) return;

    ZREditorMacros::ZRMover::PathMap map;
    ZREditorMacros::ZREggMover mover(map);
    const FileSpec sources = project.GetWorkingDirectory().Parent().Lookup(kSourcesFolder);
    // The first mapping decides what is copied; an empty map afterwards means that there is
    // nothing to copy or rewrite.
    bool keep =
        formatter.map_existing_files(slot, sources, mode == edit_on_disk::InPlace, disc.collected, mover);
    if (!map.empty()) {
        for (const ZREditor& each : BothProjects(project, host))
            each.GetSFSetSansUndo().SetSessionFileManager(nullptr);
        status.SetStatusMessage(msg::kExtractingForEditOnDisk);
        mover.CopyFiles(&status);
        if (mode == edit_on_disk::On) {
            // In this mode the map is built again after the copy, and it is this second map that
            // the projects are rewritten by. The call stands before the "or" so that it runs even
            // when the first pass already asked to keep a restore.
            map.clear();
            keep = formatter.map_existing_files(slot, sources, true, disc.collected, mover) || keep;
        }
        // Comes after the copying, so if that throws, the projects have not yet been pointed at
        // the new paths.
        Rewrite(BothProjects(project, host), map);
    }
    if (keep) {
        // Resetting first lets a previous restore undo its own changes before the new one is
        // created.
        disc.restore.reset();
        disc.restore = std::make_unique<EditDiscRestore>(BothProjects(project, host), map);
    }
}

}  // namespace Image
