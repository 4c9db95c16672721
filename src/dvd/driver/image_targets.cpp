// Choosing the target of a build, watching its drive and making its medium ready.

#include <algorithm>
#include <sstream>

#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "core/util/unicode.h"
#include "devices/mmc/device.h"
#include "devices/mmc/device_manager.h"
#include "devices/recording/drive_tests.h"
#include "dvd/driver/build_project.h"
#include "dvd/driver/copy_schedule.h"
#include "dvd/driver/formatter/formatter.h"
#include "dvd/driver/image.h"
#include "feedback/alert.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "macros/project/project_folders.h"
#include "model/image/image_info.h"
#include "model/image/image_options.h"
#include "output/ddp/ddp_package.h"
#include "output/targets/adpid_target.h"
#include "output/targets/ddp_target.h"
#include "output/targets/device_target.h"
#include "output/targets/dummy_target.h"
#include "output/targets/dvdr_master_target.h"
#include "output/targets/file_set/file_set_factory.h"
#include "output/targets/file_set/file_set_target.h"
#include "output/targets/folder_target.h"
#include "output/targets/physical_target.h"
#include "output/targets/recorder/mt_fuji_target.h"
#include "platform/clock.h"
#include "platform/volumes.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/qdx_dir_entry.h"
#include "storage/fs/qdx_server.h"
#include "storage/fs/qdx_volume.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace Image {
namespace {

// The presence of a file with this name is what counts; its contents are not read here.
// make_writing_target looks for it before it looks at the sink, so it diverts file, folder and
// drive builds alike.
constexpr char kDummyTargetMarker[] = "build_to_dummy_target";
constexpr char kDummyTargetNote[] =
    "Writing to dummy target. To stop delete the file: \"build_to_dummy_target\"";

// Buffers of the targets that the driver makes.
constexpr std::size_t kRecorderRing = 0x800000;
// This serves the file-set targets: the Video CD target, the DVD-R master target, and a tape
// target that only watches. A tape that is written to gets its size from TapeRingSize instead.
constexpr std::size_t kFileSetRing = 0x280000;

constexpr std::uint32_t kPollPauseMs = 1000;
// A Video CD and a Super Video CD, as the file-set targets number them.
constexpr std::int32_t kVideoCdFlavor = 2;
constexpr std::int32_t kSuperVideoCdFlavor = 3;
constexpr std::uint32_t kSectorBytes = kSectorSize;
// Batch size for reading a directory in map_source_image. A batch shorter than this marks the end
// of the directory, so the request and the end test there must use the same number.
constexpr std::int32_t kEntriesAtATime = 20;
// Sectors that carry a 6-byte header before their 2,048 data bytes.
constexpr std::uint32_t kHeaderedSectorBytes = 2054;

const char* FlagText(bool flag) { return flag ? "TRUE" : "FALSE"; }

target_types KindOf(block_device::device& drive) {
    return GetDeviceKind(block_device::device_queries(drive));
}

// A drive whose state the user has to act on, or that is ready: polling it again would change nothing.
// A tape's ring holds whole blocks of 16 sectors, and at least 131,072 bytes.
std::size_t TapeRingSize(std::uint32_t sector_size) {
    // The minimum is rounded up to a whole number of blocks. With 2,048-byte sectors a block is
    // 32,768 bytes and four of them make exactly 131,072. With 2,054-byte sectors a block is
    // 32,864 bytes, so the ring becomes four blocks, 131,456 bytes.
    constexpr std::size_t kSmallestRing = 131'072;
    // A sector size of zero falls back to plain data sectors, which also keeps the division below
    // from dividing by zero.
    const std::size_t block = std::size_t{16} * (sector_size != 0 ? sector_size : kSectorBytes);
    return (kSmallestRing + block - 1) / block * block;
}

// Any state not named here, Busy and Unknown among them, makes poll_targets go round again while
// it has passes left.
bool IsSettled(device_state state) {
    return state == device_state::Error || state == device_state::NoMedia ||
           state == device_state::MediaUnusable || state == device_state::Identified;
}

std::unique_ptr<block_device::device> OpenDrive(const block_device::device_id& id) {
    auto drive = std::make_unique<block_device::device>(id);
    if (!drive) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return drive;
}

// What the drive panel of a kind of drive is watched through.
std::unique_ptr<ImageTarget> WatchingTarget(target_types kind, const ImageSink& sink,
                                            const block_device::device& drive, DidedStatus* status) {
    // A null result is a normal answer for kinds with no watching target here, a tape drive among
    // them. poll_targets skips such an entry, and after set_target it leaves target_ null, so that
    // update_target_info does nothing for that drive.
    switch (kind) {
        case target_types::MtFujiRecorder:
            return std::make_unique<MtFujiTarget>(sink, drive, status, kRecorderRing);
        case target_types::CDRecorder: return MakeCDRomTarget(0, sink, drive, status);
        case target_types::CDRom: return MakeCDRomTarget(1, sink, drive, status);
        default: return nullptr;
    }
}

std::string Describe(const block_device::inquiry_record& inquiry) {
    std::ostringstream text;
    DescribeInquiry(text, inquiry);
    return text.str();
}

// The mounted volume of a drive, which the build keeps other programs from; none for a drive whose disc is
// not mounted, as for a drive that is a socket.
std::string MountedVolumeOf(const DeviceInfo& info) {
    // An empty result tells set_exclusive_access that there is no mounted volume to lock. A volume
    // counts only if its device path equals the drive name exactly; a lookup that lands on some
    // other volume must not lead to locking that one.
    const std::string name = info.GetDriveName();
    if (name.empty()) return {};
    const auto volume = platform::DescribeVolume(name);
    if (volume.error || volume.value.device_path != name) return {};
    return volume.value.mount_path;
}

}  // namespace

// ---- Searching for drives

void image::find_targets(std::int32_t passes) {
    // The list is a handle into the script's tree, so emptying it changes the script itself.
    // Entries go from the last to the first, which leaves the indexes of the remaining ones
    // unchanged.
    const ImageTargetArray targets = script_.GetImageTargets();
    while (!targets.Empty()) targets.Delete(targets.Size() - 1);

    block_device::device_manager drives;
    CDebugLogFile::Printf("Search for device targets: devMgr.Size=%ld\n",
                          static_cast<long>(drives.devices().size()));
    for (block_device::device drive : drives.devices()) {
        const target_types kind = KindOf(drive);
        // Drives of an unsupported kind never enter the list, so nothing later has to filter them
        // out.
        if (kind == target_types::Unsupported) continue;
        CDebugLogFile::Printf("Found device(%d:%d) is %s\n", drive.id().bus, drive.id().target,
                              Describe(drive.inquiry_data()).c_str());
        const ImageTargets entry = targets.Append();
        // The identity has to be stored before the polling below, which reopens each drive by the
        // device ID in its entry.
        entry.SetIdentity(drive.id(), drive.inquiry_data());
        entry.SetTargetType(kind);
        // The path is the drive's identity here.
        entry.SetDriveName(block_device::recording::drive_path(drive));
        if (kind == target_types::Tape) entry.SetSupportsTAPE(true);
        // The disc capabilities are filled in for this kind alone; entries of other kinds do not
        // have these three set here.
        if (kind == target_types::MtFujiRecorder) {
            entry.SetSupportsDVDR(block_device::lists_dvd_r_profile(drive));
            entry.SetSupportsDVDPlusRW(block_device::lists_dvd_plus_rw_profile(drive));
            entry.SetSupportsCDR(block_device::lists_cd_profile(drive));
        }
    }
    // Listing comes first and polling second, so the entries are complete before states are
    // written into them. The host is notified once, after both, and not for each drive.
    poll_targets(passes);
    script_.Notify();
}

// A round visits every entry, even those that had settled in an earlier round. With `passes` at 3
// there are at most three rounds and two pauses of a second; with zero or less the drives are
// listed but their states are not read.
void image::poll_targets(std::int32_t passes) {
    const ImageTargetArray targets = script_.GetImageTargets();
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        bool settled = true;
        for (std::uint32_t index = 0; index < targets.Size(); ++index) {
            const ImageTargets entry = targets.Get(index);
            // A watching target works on an ImageSink, while the list holds bare device entries.
            // Each entry is therefore copied into the sink of a scratch script, refreshed there
            // and copied back, which leaves the real sink of the script alone. The tree is
            // declared first because the sink, and the target made from it, depend on it until the
            // end of the iteration.
            AVTree scratch;
            const ImageSink sink = ImageScript(EditorEmbryo::ForRoot(&scratch)).GetImageSink();
            sink.GetDeviceInfo().CopyContents(entry.Node());
            const auto drive = OpenDrive(entry.GetDeviceID());
            const auto target = WatchingTarget(entry.GetTargetType(), sink, *drive, &status_);
            // A drive that cannot be watched does not count as unsettled; otherwise a single tape
            // drive would use up all the passes.
            if (!target) continue;
            target->update_target_info();
            entry.CopyContents(sink.GetDeviceInfo().Node());
            if (!IsSettled(entry.GetDeviceState())) settled = false;
        }
        if (settled) return;
        // There is no pause after the last round, since nothing would be polled after it.
        if (pass + 1 < passes) platform::SleepMilliseconds(kPollPauseMs);
    }
}

// ---- Watching a drive

void image::set_target() {
    // The release needs the old target, because request_volume_lock asks target_ to do it. Once
    // target_ is reset, the call would merely log and return, with exclusive_ still set. The
    // target then goes before the device, which it may refer to.
    request_volume_lock(false);
    target_.reset();
    device_.reset();

    const ImageSink sink = script_.GetImageSink();
    if (sink.IsDevice()) target_ = make_device_target(false);
    // The lock can be requested only now, when the new target exists. For a file or folder target_
    // is null here, and the call does nothing but log.
    request_volume_lock(true);
    if (sink.IsDevice()) {
        // This also clears a Busy state left by a failed lock just above. In that case exclusive_
        // is still false, so update_target_info asks for the lock once more and sets Busy again if
        // that fails too.
        sink.GetDeviceInfo().SetDeviceState(device_state::Unknown);
        sink.GetDeviceInfo().SetMediaState(media_state::None);
    }
    update_target_info();
}

void image::update_target_info() {
    const ImageSink sink = script_.GetImageSink();
    // A drive without a target has nothing to ask, and the host is not notified either.
    if (sink.IsDevice() && !target_) return;

    if (sink.IsDevice()) {
        // Without the lock another program may change the drive's state under the build.
        if (!exclusive_) request_volume_lock(true);
        target_->update_target_info();
    } else {
        sink.SetCapacity(sink.GetFile().GetFreeBytesOnDisk());
    }
    script_.Notify();
}

// ---- Locking a drive

std::string image::application_name() const {
    // The name is recorded as the owner of the drive, so a host that gives none appears under the
    // default text and not as an empty owner.
    const std::string name = script_.GetImageOptions().GetApplicationName();
    return name.empty() ? std::string(msg::kDidedApplication.text) : name;
}

// The first of two levels of locking: this one covers the volume and is tracked by exclusive_,
// while set_exclusive_access adds the drive itself, tracked by locked_. Errors derived from
// std::exception do not leave this method. Callers learn the outcome from exclusive_ and from the
// device state in the script.
void image::request_volume_lock(bool exclusive) {
    auto* const drive_target = dynamic_cast<DeviceTarget*>(target_.get());
    if (!drive_target) {
        CDebugLogFile::Printf("set_exclusive_access(%s): NULL device target\n", FlagText(exclusive));
        return;
    }
    // Repeated requests are harmless: when the state is already the wanted one, neither the drive
    // nor the script is touched.
    if (exclusive_ == exclusive) return;

    const DeviceInfo info = script_.GetImageSink().GetDeviceInfo();
    const std::string owner = application_name();
    try {
        auto drive = OpenDrive(info.GetDeviceID());
        if (KindOf(*drive) == target_types::Tape) {
            // A tape has no volume to lock, so only locked_ changes and exclusive_ stays as it
            // was. Grabbing a tape thus ends here, with exclusive_ false. On release the test
            // above returns first, and set_exclusive_access clears locked_ in its own tape branch.
            locked_ = exclusive;
            return;
        }
        // The lock service names the drive as the recording layer does.
        (void)MakeCDRomTarget(0, script_.GetImageSink(), *drive, nullptr);
        // The device opened for this check is closed before the lock is requested through the
        // target.
        drive.reset();
        // An old Busy is dropped before the attempt, so a Busy found afterwards comes from this
        // one.
        if (info.GetDeviceState() == device_state::Busy) info.SetDeviceState(device_state::Unknown);
        std::string holder = owner;
        if (drive_target->lock_drive(exclusive, holder)) {
            CDebugLogFile::Printf(
                "set_exclusive_access(%s) Request Volume Lock success, exclusive set to %s\n",
                FlagText(exclusive), FlagText(exclusive));
            exclusive_ = exclusive;
        } else {
            // Only a refused lock means that someone else has the drive; a refused release does
            // not mark it as busy. Either way exclusive_ ends up false.
            if (exclusive) info.SetDeviceState(device_state::Busy);
            exclusive_ = false;
        }
        info.SetOwnerAppName(owner);
    } catch (const std::exception&) {
        CDebugLogFile::Printf(
            "set_exclusive_access(%s) ERROR, assuming device is busy, exclusive set to false\n",
            FlagText(exclusive));
        info.SetDeviceState(device_state::Busy);
        info.SetOwnerAppName(std::string(msg::kUnknownApplication.text));
        exclusive_ = false;
    }
}

void image::set_exclusive_access(bool exclusive) {
    request_volume_lock(exclusive);
    // The drive is locked only on top of a successful volume request, so a refusal there ends the
    // call. The other two tests skip targets that are not drives and a drive already in the wanted
    // state.
    if (exclusive_ != exclusive || !dynamic_cast<DeviceTarget*>(target_.get()) || locked_ == exclusive)
        return;

    const DeviceInfo info = script_.GetImageSink().GetDeviceInfo();
    try {
        auto drive = OpenDrive(info.GetDeviceID());
        if (KindOf(*drive) == target_types::Tape) {
            locked_ = exclusive;
            return;
        }
        auto layer = MakeCDRomTarget(0, script_.GetImageSink(), *drive, nullptr);
        drive.reset();
        if (info.GetDeviceState() == device_state::Busy) info.SetDeviceState(device_state::Unknown);
        // locked_ is set only after this call returns. If it throws, the handler below leaves
        // locked_ false and marks the drive as busy.
        layer->set_exclusive_access(exclusive);
        locked_ = exclusive;
        info.SetOwnerAppName(application_name());

        // The mounted volume is an extra: if there is none, if it cannot be found, or if locking
        // it fails, the drive still counts as locked. On release the volume is dismounted before
        // it is unlocked.
        if (const std::string mounted = MountedVolumeOf(info); !mounted.empty()) {
            const auto volume = QDX_SERVER().findVolume(mounted);
            if (volume.ok()) {
                if (exclusive) {
                    (void)volume.value.lockVolume();
                } else {
                    (void)platform::Dismount(info.GetDriveName());
                    (void)volume.value.unlockVolume();
                }
            }
        }
    } catch (const std::exception&) {
        CDebugLogFile::Printf("set_exclusive_access(%s) Request Volume Lock failed, exclusive set to false\n",
                              FlagText(exclusive));
        info.SetDeviceState(device_state::Busy);
        info.SetOwnerAppName(std::string(msg::kUnknownApplication.text));
        locked_ = false;
    }
}

// ---- Writing

void image::make_media_ready() {
    // The order matters, since the target may refer to both the device and the package. Clearing
    // the package also keeps a master from an earlier call from steering this one:
    // make_device_target takes a non-null package on an MtFujiRecorder drive to mean that a master
    // is wanted.
    target_.reset();
    device_.reset();
    ddp_package_.reset();
    // Checked here, since opening the destination is what replaces an earlier image.
    if (!directory_tree_ && !own_image_ && !own_folder_ && !copies_source_image())
        QK_X::Throw(msg::kInternalSoftwareError, "nothing is planned");
    // The formatter makes its own folders as it writes them.
    if (own_folder_) return;

    target_ = make_writing_target();
    if (!target_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    if (script_.GetImageSink().GetIsPhysical())
        target_ = std::make_unique<PhysicalTarget>(
            script_.GetImageSink(), std::move(target_), &status_, PhysicalTarget::kDriverFirstSector,
            script_.GetImageOptions().GetMasterOptions().GetLayerOptions().GetIsOppositeTrackPath());
    // The schedule is handed over before prepare, so the target knows its copies by the time it
    // checks the medium. It is kept in schedule_ as well, for the writing that follows.
    schedule_ = ScheduleCopies(script_.GetImageSink());
    target_->set_schedule(schedule_);
    // Locking needs target_ in place and comes before prepare, so that the medium is checked while
    // the drive is held. For a target that is not a drive this only logs.
    set_exclusive_access(true);
    status_.SetStatusMessage(msg::kValidatingMedia);
    if (DidedStatus* const parent = status_.GetParent()) parent->SetStatusMessage(msg::kValidatingMedia);
    target_->prepare(sizes());
}

std::unique_ptr<ImageTarget> image::make_writing_target() {
    const ImageSink sink = script_.GetImageSink();
    if (FileUtilities::EmbeddedFileExists(kDummyTargetMarker)) {
        DidedSimpleAlert().ShowOk(kDummyTargetNote, AlertKind::Note);
        return std::make_unique<DummyTarget>(sink, nullptr);
    }
    if (sink.IsDevice()) return make_device_target(true);

    // For a file or folder the flag comes straight from the option. For a drive it is set in
    // make_device_target, and there only when the recorder is going to mark the disc.
    if (formatter_) formatter_->set_volume_flag(script_.GetImageOptions().GetForceADPIDBits());
    if (sink.GetIsFolder()) return std::make_unique<FolderTarget>(sink, sink.GetFile(), root(), &status_);
    return std::make_unique<FileTarget>(sink, sink.GetFile(), &status_);
}

std::unique_ptr<ImageTarget> image::make_device_target(bool for_writing) {
    const ImageSink sink = script_.GetImageSink();
    // This transport has no real drive behind it, so it must be recognised before OpenDrive is
    // tried.
    if (sink.GetDeviceID().transport == DummyTarget::kTransport)
        return std::make_unique<DummyTarget>(sink, &status_);

    // The device is kept in a member because the targets made from it may refer to it for as long
    // as they live.
    device_ = OpenDrive(sink.GetDeviceID());
    const target_types kind = KindOf(*device_);
    if (!for_writing) {
        // A tape drive is watched through the target that writes to it, which needs a package to exist.
        if (kind == target_types::Tape) {
            ddp_package_ = std::make_unique<DVD_DDPPackage>(&status_);
            return std::make_unique<DDPTarget>(sink, ddp_package_.get(), *device_, &status_, kFileSetRing);
        }
        return WatchingTarget(kind, sink, *device_, &status_);
    }
    // This has to run before any target is made: the tape and DVD-R master targets below take the
    // package that it creates. A tape drive always gets one, other drives only when the options
    // ask for a master.
    if (kind == target_types::Tape || script_.GetImageOptions().GetIsMaster()) set_up_master(kind);

    switch (script_.GetProjectType()) {
        case eProjectType::SVCD:
        case eProjectType::VCD: return make_video_cd_target(kind);
        case eProjectType::DVD: break;
        default: QK_X::ThrowDVDErr(msg::kInternalSoftwareError);
    }

    std::unique_ptr<ImageTarget> target;
    // A second, non-owning pointer to the recorder. It stays valid after ownership moves into
    // `target`, and lets the source-image branch below correct the marking range.
    MtFujiTarget* recorder = nullptr;
    bool adp = false;
    if (kind == target_types::Tape) {
        target = std::make_unique<DDPTarget>(sink, ddp_package_.get(), *device_, &status_,
                                             TapeRingSize(script_.GetImageInfo().GetSectorSize()));
    } else if (kind == target_types::MtFujiRecorder && ddp_package_) {
        // A package on this kind of drive exists only because the options asked for a master. The
        // order of the branches matters, since the next one would take the same drive for ordinary
        // recording.
        target =
            std::make_unique<DVDRMasterTarget>(sink, ddp_package_.get(), *device_, &status_, kFileSetRing);
    } else if (kind == target_types::MtFujiRecorder) {
        auto made = std::make_unique<MtFujiTarget>(sink, *device_, &status_, kRecorderRing);
        recorder = made.get();
        const auto media = sink.GetDeviceInfo().GetMedia();
        // Marking needs both a DVD-R or DVD-RW in the drive and a recorder that is armed for it.
        // Other media are recorded without it.
        adp = (media == block_device::targetMedia::DVD_R || media == block_device::targetMedia::DVD_RW) &&
              recorder->adp_marking_armed();
        if (adp && formatter_) {
            // For a formatted project the range to mark comes from the layout in the image
            // information. When an existing image is copied there is no such layout, and the range
            // is found from the image's own files further down.
            const ImageInfo info = script_.GetImageInfo();
            recorder->set_metadata_start(info.GetMetaDataStartSector());
            recorder->set_adp_sector_count(info.GetSectorCountForADP());
            formatter_->set_volume_flag(true);
        }
        target = std::move(made);
    } else if (kind == target_types::CDRecorder) {
        target = MakeCDRomTarget(0, sink, *device_, &status_);
    } else {
        // Null means that this kind of drive cannot record; make_media_ready turns it into an
        // error.
        return nullptr;
    }

    if (copies_source_image()) {
        // The marking stage keeps the places of the files it is built with; the map lives as long as that.
        AVTree map;
        const DirEntry video_ts = DirEntryInfo(&map).GetDirEntryArray().Append();
        video_ts.SetFileName("VIDEO_TS");
        video_ts.SetIsDirectory(true);
        std::uint32_t start = 0;
        std::uint32_t count = 0;
        // The mapping runs first in this test, so a source image that cannot be opened or mounted
        // stops the build here, even when no marking is wanted. Without a VIDEO_TS folder, or with
        // no files in it, the plain target is returned.
        if (map_source_image(video_ts, start, count) && recorder && adp) {
            recorder->set_metadata_start(start);
            recorder->set_adp_sector_count(count);
            // The marking stage has to step over the header in front of each sector's data: 2,054
            // - 2,048 = 6 bytes for headered sectors, and none for any other size.
            const std::size_t header = script_.GetImageInfo().GetSectorSize() == kHeaderedSectorBytes
                                           ? kHeaderedSectorBytes - kSectorBytes
                                           : 0;
            return std::make_unique<ADPIDTarget>(std::move(target), sink, video_ts, header, kSectorBytes, 0,
                                                 /*marker=*/true, &status_);
        }
    }
    return target;
}

std::unique_ptr<ImageTarget> image::make_video_cd_target(target_types kind) {
    // A Video CD can go only to a recorder of discs; a tape, or a drive that merely reads, is
    // refused with an error.
    if (kind != target_types::MtFujiRecorder && kind != target_types::CDRecorder)
        QK_X::ThrowDVDErr(msg::kInternalSoftwareError);
    // The project's folder for temporary builds is passed on only when this driver has formatted a
    // project; otherwise the path is empty.
    const FileSpec builds =
        formatter_ && project_ ? ZREditorMacros::GetTempBuildsDirectory(project_->Editor()) : FileSpec();
    // Anything other than VCD can be taken for SVCD, because the switch in make_device_target
    // sends no other type here.
    const std::int32_t flavor =
        script_.GetProjectType() == eProjectType::VCD ? kVideoCdFlavor : kSuperVideoCdFlavor;
    return MakeVCDTarget(flavor, script_.GetImageSink(), *device_, &status_, builds, root(), kFileSetRing);
}

void image::set_up_master(target_types kind) {
    const ImageOptions options = script_.GetImageOptions();
    const T5Text text = options.GetMasterOptions().GetT5Text();
    // The texts go into the script before Setup, which is given that same script. Setting them
    // later would leave the package without them. The volume ID is converted from wide characters
    // to bytes for the disk ID.
    text.SetMediaType(kind == target_types::Tape ? "Tape" : "DVD-R");
    text.SetDiskId(unicode::ConvertWideToByte(options.GetVolumeId()));
    ddp_package_ = std::make_unique<DVD_DDPPackage>(&status_);
    // Requires device_ to be open, which make_device_target sees to before it calls this.
    const MasterDevice drive{.id = device_->id(), .inquiry = device_->inquiry_data()};
    ddp_package_->Setup(script_, &drive);
    const MasterOptions master = options.GetMasterOptions();
    if (master.GetCreateDDPReport()) ddp_package_->WriteReport(FileSpec(master.GetDDPReportTarget()), &drive);
}

bool image::map_source_image(const DirEntry& video_ts_map, std::uint32_t& start, std::uint32_t& count) const {
    const FileSpec file = script_.GetImageSource().GetFile({});
    // The volume reads through this stream, so the stream is declared first and outlives it.
    universal_file_rt_stream source(file, universal_file_rt_stream::kRead);
    if (const std::int32_t status = source.get_status(); status != 0) QK_X::ThrowDVDErr(status);
    const QDX_VOLUME volume(COMMON_ALL::VT_UDF, &source);
    if (const StorageStatus mounted = volume.mount(); mounted != StorageErr::kNone)
        FileError::ThrowFileError(mounted, file);
    const auto root_entry = volume.getRootDirEntry();
    if (!root_entry.ok()) FileError::ThrowFileError(root_entry.status, file);
    const auto partition = volume.GetPartitionStart();
    const auto video_ts = root_entry.value.lookup("VIDEO_TS");
    // No VIDEO_TS, or a file of that name, is an answer and not an error. `start` and `count` are
    // then left untouched, so the caller must look at the result before using them.
    if (!video_ts.ok() || !video_ts.value.isDirectory().value) return false;

    // The files of VIDEO_TS, in sectors of the medium; folders inside it do not count.
    bool any = false;
    std::uint32_t last_end = 0;
    // The directory is read in batches from a running index. With 45 entries the batches hold 20,
    // 20 and 5, and the short one ends the loop. With exactly 40, a third and empty batch ends it.
    for (std::int32_t first = 0;; first += kEntriesAtATime) {
        const auto batch = video_ts.value.getEntries(first, kEntriesAtATime);
        if (!batch.ok()) FileError::ThrowFileError(batch.status, file);
        for (const QDX_DIR_ENTRY& entry : batch.value) {
            if (entry.isDirectory().value) continue;
            const auto location = entry.getMediaByteLocation();
            const auto size = entry.getLogicalSize();
            if (!location.ok() || !size.ok())
                FileError::ThrowFileError(location.ok() ? size.status : location.status, file);
            const auto extent = static_cast<std::uint32_t>(location.value / kSectorBytes) + partition.value;
            const auto sectors = static_cast<std::uint32_t>(size.value / kSectorBytes);
            // Each file is appended below the caller's VIDEO_TS entry, so the map fills up as a
            // side effect while the range is being worked out.
            const DirEntry mapped = DirEntryInfo(video_ts_map).GetDirEntryArray().Append();
            const auto name = entry.getName();
            if (!name.ok()) FileError::ThrowFileError(name.status, file);
            mapped.SetFileName(name.value);
            mapped.SetExtent(extent);
            mapped.SetSectors(sectors);
            // The directory lists the files by name, not by place.
            start = any ? std::min(start, extent) : extent;
            // The furthest end is tracked, not the end of the last file listed, for the same
            // reason as the smallest start.
            last_end = std::max(last_end, extent + sectors);
            any = true;
        }
        // The size of the whole batch is tested, folders included. Counting only the mapped files
        // would stop too early in a directory that contains folders.
        if (batch.value.size() < static_cast<std::size_t>(kEntriesAtATime)) break;
    }
    // The range runs from the lowest start to the highest end and includes any gaps. Files at
    // sector 600 with 10 sectors and at 500 with 20 give a start of 500, an end of 610 and a count
    // of 110.
    count = any ? last_end - start : 0;
    return any;
}

// Needs a target from set_target or make_media_ready; without one the drive is not touched and the
// answer is false.
bool image::erase_disc() { return target_ && target_->erase_disc(); }

void image::unlock_and_unload() const {
    // Without a target this does nothing, so it can also be called before a drive has been
    // attached.
    if (target_) target_->unlock_and_unload();
}

}  // namespace Image
