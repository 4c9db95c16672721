// Choosing the target of a build and making its medium ready.

#include "build/driver/formatter/formatter.h"
#include "build/driver/image.h"
#include "core/errors/build_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "feedback/alert.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "image/image_options.h"
#include "output/targets/device_target.h"
#include "output/targets/dummy_target.h"
#include "output/targets/folder_target.h"
#include "storage/files/file_utilities.h"

namespace Image {
namespace {

// kDummyTargetNote quotes this name to the user, so the two must change together.
constexpr char kDummyTargetMarker[] = "build_to_dummy_target";
constexpr char kDummyTargetNote[] =
    "Writing to dummy target. To stop delete the file: \"build_to_dummy_target\"";

}  // namespace

void image::find_targets(std::int32_t) { ThrowUnimplemented("searching for drives"); }

// request_volume_lock inspects target_, so the first call has to come before the reset to concern
// the old target, and the second after the new one is in place. For a sink that is no device,
// target_ stays empty here; make_media_ready creates the one for writing.
void image::set_target() {
    request_volume_lock(false);
    target_.reset();

    const ImageSink sink = script_.GetImageSink();
    if (sink.IsDevice()) target_ = make_device_target();
    request_volume_lock(true);
    if (sink.IsDevice()) {
        // Drops what was recorded about the drive before update_target_info asks the new target.
        sink.GetDeviceInfo().SetDeviceState(device_state::Unknown);
        sink.GetDeviceInfo().SetMediaState(media_state::None);
    }
    update_target_info();
}

// A device sink without a target returns before Notify, so no change is announced. For a file or
// folder the capacity is the free space of its disk.
void image::update_target_info() {
    const ImageSink sink = script_.GetImageSink();
    if (sink.IsDevice() && !target_) return;

    if (sink.IsDevice()) {
        // Without the lock another program may change the drive's state under the build.
        request_volume_lock(true);
        target_->update_target_info();
    } else {
        sink.SetCapacity(sink.GetFile().GetFreeBytesOnDisk());
    }
    script_.Notify();
}

void image::set_exclusive_access(bool exclusive) { request_volume_lock(exclusive); }

// dynamic_cast gives null for an empty target_ as well as for a target of another class, so both
// cases end in the log line and the caller carries on.
void image::request_volume_lock(bool exclusive) {
    if (dynamic_cast<DeviceTarget*>(target_.get())) ThrowUnimplemented("locking a drive");
    CDebugLogFile::Printf("set_exclusive_access(%s): NULL device target\n", exclusive ? "TRUE" : "FALSE");
}

// With own_folder_ set this returns with target_ empty, a state that erase_disc and
// unlock_and_unload allow for. Otherwise the target is made before the lock is requested, since
// the request looks at it.
void image::make_media_ready() {
    target_.reset();
    // Checked here, since opening the destination is what replaces an earlier image.
    if (!directory_tree_ && !own_image_ && !own_folder_ && !copies_source_image())
        QK_X::Throw(msg::kInternalSoftwareError, "nothing is planned");
    // The formatter makes its own folders as it writes them.
    if (own_folder_) return;
    if (script_.GetImageSink().GetIsPhysical()) ThrowUnimplemented("writing a physical master");

    target_ = make_writing_target();
    set_exclusive_access(true);
    status_.SetStatusMessage(msg::kValidatingMedia);
    if (DidedStatus* const parent = status_.GetParent()) parent->SetStatusMessage(msg::kValidatingMedia);
    target_->prepare(sizes());
}

// The marker file is tested first and so overrides every kind of sink, devices included.
std::unique_ptr<ImageTarget> image::make_writing_target() {
    const ImageSink sink = script_.GetImageSink();
    if (FileUtilities::EmbeddedFileExists(kDummyTargetMarker)) {
        DidedSimpleAlert().ShowOk(kDummyTargetNote, AlertKind::Note);
        return std::make_unique<DummyTarget>(sink, nullptr);
    }
    if (sink.IsDevice()) return make_device_target();

    // The dummy target and devices have returned by now, so the flag is passed on only for images
    // and folders written to disk.
    if (formatter_) formatter_->set_volume_flag(script_.GetImageOptions().GetForceADPIDBits());
    if (sink.GetIsFolder()) return std::make_unique<FolderTarget>(sink, sink.GetFile(), root(), &status_);
    return std::make_unique<FileTarget>(sink, sink.GetFile(), &status_);
}

// Only a device ID whose transport is DummyTarget::kTransport yields a target; for others the
// exception passes through set_target and make_writing_target to their callers.
std::unique_ptr<ImageTarget> image::make_device_target() const {
    const ImageSink sink = script_.GetImageSink();
    if (sink.GetDeviceID().transport != DummyTarget::kTransport) ThrowUnimplemented("writing to a drive");
    return std::make_unique<DummyTarget>(sink, &status_);
}

// Also false when there is no target.
bool image::erase_disc() { return target_ && target_->erase_disc(); }

void image::unlock_and_unload() const {
    if (target_) target_->unlock_and_unload();
}

}  // namespace Image
