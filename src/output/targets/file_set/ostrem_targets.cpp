#include "output/targets/file_set/ostrem_targets.h"

#include <algorithm>
#include <array>

#include "core/errors/file_error.h"
#include "core/errors/qk_x.h"
#include "core/errors/storage_status.h"
#include "devices/mmc/device.h"
#include "devices/recording/ostrem_sdk.h"
#include "feedback/debug_log_file.h"
#include "output/targets/folder_target.h"

namespace {

std::array<std::string, 4> StandardFolders(const OstremVCDTarget& target) {
    return {target.GetInfoFolderName(), target.GetExtFolderName(), target.GetSegmentFolderName(),
            target.GetTrackFolderName()};
}

}  // namespace

OstremTarget::OstremTarget(const Image::ImageSink& sink, const block_device::device& drive,
                           DidedStatus* status)
    : FileSetTarget(sink, status, drive) {
    table_ = block_device::ostrem::get_entry_table(context_);
    if (!table_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    const block_device::device_id& id = drive.id();
    drive_word_ = static_cast<std::uint32_t>((static_cast<std::uint16_t>(id.bus) * 256 + id.target) << 16);
    kind_word_ = id.transport;
    address_word_ = static_cast<std::uint32_t>(static_cast<std::uint16_t>(id.bus)) << 16 |
                    static_cast<std::uint32_t>(id.target) << 8 | id.lun;
}

bool OstremTarget::eject_disc() {
    unlock_and_unload();
    return false;
}

void OstremTarget::set_exclusive_access(bool exclusive) {
    (void)table_->exclusive_lock(kind_word_, address_word_, exclusive);
}

std::string OstremTarget::GetDriveName() { return table_->drive_name(kind_word_, address_word_); }

// ---- Video CD

OstremVCDTarget::OstremVCDTarget(std::int32_t kind, const Image::ImageSink& sink, const FileSpec& copy_folder,
                                 const Image::DirEntry& root, const block_device::device& drive,
                                 DidedStatus* status, std::size_t ring_size)
    : OstremTarget(sink, drive, status), root_(root), svcd_(kind == 3) {
    if (copy_folder.Valid()) {
        folder_target_ = std::make_unique<FolderTarget>(sink, copy_folder, root, status, ring_size);
        copy_folder_ = copy_folder;
    }
    if (!root_.IsValid()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

OstremVCDTarget::~OstremVCDTarget() = default;

void OstremVCDTarget::prepare(const ImageSizes&) {
    ThrowUnimplemented("recording a Video CD through the second recording kit");
}

void OstremVCDTarget::preroll(bool test_write, std::uint32_t speed) {
    test_write_ = test_write;
    if (folder_target_) folder_target_->preroll(test_write, speed);
}

rt_stream& OstremVCDTarget::get_stream() {
    return folder_target_ ? folder_target_->get_stream() : FileSetTarget::get_stream();
}

void OstremVCDTarget::end_of_image() {
    try {
        if (folder_target_) folder_target_->end_of_image();
        unlock_and_unload();
    } catch (...) {
        close_recording();
        if (folder_target_) folder_target_->delete_output();
        throw;
    }
    if (folder_target_) folder_target_->delete_output();
}

void OstremVCDTarget::abort() {
    close_recording();
    if (folder_target_) {
        folder_target_->abort();
        folder_target_->delete_output();
    }
}

void OstremVCDTarget::close_recording() {
    if (!started_) return;
    report(table().close_recording(context()));
    started_ = false;
}

void OstremVCDTarget::report(std::int32_t result) {
    if (result == 0) return;
    last_error_ = result;
    CDebugLogFile::WriteNamedValue("OstremSDK Error in OstremVCDTarget:", result);
}

std::string OstremVCDTarget::source_of(const Image::DirEntry& file) const {
    if (!copy_folder_) return file.GetFullPathNameA();
    const FileSpec copy = copy_folder_->Lookup(file.GetPathName());
    if (!copy.Valid() || !copy.Exists()) throw FileError(StorageErr::kFileNotFound, copy);
    return copy.FullPath();
}

void OstremVCDTarget::add_standard_folder(const std::string& name, const Image::DirEntry& folder) {
    report(table().add_directory(context(), "/" + name));
    for (const Image::DirEntry& file : folder.GetDirEntryArray()) {
        report(table().add_file(context(), "/" + name + "/" + file.GetFileName(), source_of(file)));
    }
}

void OstremVCDTarget::add_tree(const Image::DirEntry& directory, std::int32_t depth,
                               const std::string& disc_path) {
    const auto standard = StandardFolders(*this);
    for (const Image::DirEntry& child : directory.GetDirEntryArray()) {
        const std::string path = disc_path + "/" + child.GetFileName();
        if (!child.GetIsDirectory()) {
            report(table().add_file(context(), path, source_of(child)));
            continue;
        }
        if (depth == 0 && std::find(standard.begin(), standard.end(), child.GetFileName()) != standard.end())
            continue;
        report(table().add_directory(context(), path));
        add_tree(child, depth + 1, path);
    }
}

void ImapiTarget::prepare(const ImageSizes&) { ThrowUnimplemented("recording through IMAPI"); }
