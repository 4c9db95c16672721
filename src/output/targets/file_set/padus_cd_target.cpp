/*
 * Records a Video CD or Super Video CD as a file set. Image bytes go to the folder target's stream
 * when there is a working folder. After the last byte, BurnDisc starts a burner, hands it the tree
 * and volume descriptor, and polls it to the end. The calls are expected in the order prepare,
 * preroll, the stream, end_of_image, because the burner takes the speed and test flag kept by
 * preroll and records from the finished copies. The recording thread and a thread calling abort
 * share the burner pointer under burner_mutex_, and aborted_ tells a cancelled recording from a
 * failed one.
 */
#include "output/targets/file_set/padus_cd_target.h"

#include <algorithm>
#include <exception>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "devices/recording/padus_device_manager.h"
#include "devices/recording/vcd_burner.h"
#include "feedback/dided_status.h"
#include "output/targets/folder_target.h"
#include "platform/clock.h"

namespace {

// The burner checks the disc within 30 s, for a Video CD of at most 333,000 sectors.
constexpr std::uint32_t kCheckTimeoutMs = 30'000;
constexpr std::uint32_t kVideoCdSectors = 333'000;
// What the layer's recording answers when it cannot go on.
constexpr std::int32_t kBurnFailed = 6;

// The display: a scale of 99 while the disc is written, then of 120 for the lead-out, which the drive
// writes without telling how far it has come.
constexpr std::int64_t kWritingScale = 99;
constexpr std::int64_t kLeadOutScale = 120;
// On the scale of 99, a reading of 98 or more starts the watch for a standstill in
// wait_for_writing.
constexpr std::int32_t kNearlyWritten = 98;
constexpr std::uint32_t kSettleMs = 2'000;
constexpr std::uint32_t kPollMs = 1'000;
constexpr std::uint32_t kSlowPollMs = 5'000;
constexpr std::uint32_t kWaitMs = 2'000;
constexpr std::uint32_t kCountUpStepMs = 50;

}  // namespace

PadusCDTarget::PadusCDTarget(const Image::ImageSink& sink, const FileSpec& working_folder,
                             const Image::DirEntry& root, const block_device::device& drive,
                             DidedStatus* status, std::size_t ring_size)
    : PadusTarget(sink, drive, status), root_(root) {
    // Both members are set together or not at all, so an empty folder_target_ also means that
    // source_of takes the entries' own paths.
    if (working_folder.Valid()) {
        folder_target_ = std::make_unique<FolderTarget>(sink, working_folder, root, status, ring_size);
        working_folder_ = working_folder;
    }
    if (!root_.IsValid()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

// The burner goes first, since it may still be reading the copies that belong to the folder
// target's working folder.
PadusCDTarget::~PadusCDTarget() {
    drop_burner();
    folder_target_.reset();
}

// The static string outlives the call, which matters because BuildFileSystemTree keeps a reference
// to it and AddDirectory a pointer.
const std::string& PadusCDTarget::GetSegmentFolderName() const {
    static const std::string name = "SEGMENT";
    return name;
}

const std::string& PadusCDTarget::GetExtFolderName() const {
    static const std::string name = "EXT";
    return name;
}

const std::string& PadusVCDTarget::GetTrackFolderName() const {
    static const std::string name = "MPEGAV";
    return name;
}

const std::string& PadusVCDTarget::GetInfoFolderName() const {
    static const std::string name = "VCD";
    return name;
}

const std::string& PadusSVCDTarget::GetTrackFolderName() const {
    static const std::string name = "MPEG2";
    return name;
}

const std::string& PadusSVCDTarget::GetInfoFolderName() const {
    static const std::string name = "SVCD";
    return name;
}

// The folder comes before the disc, so an exception from the folder target leaves the disc
// unerased.
void PadusCDTarget::prepare(const ImageSizes& sizes) {
    if (folder_target_) folder_target_->prepare(sizes);
    PadusTarget::prepare(sizes);
}

// The base class's preroll is not called, so no track is begun here. Speed and test flag are just
// kept until start_burner passes them on, after the image is complete.
void PadusCDTarget::preroll(bool test_write, std::uint32_t speed) {
    test_write_ = test_write;
    speed_ = speed;
    if (folder_target_) folder_target_->preroll(test_write, speed);
}

rt_stream& PadusCDTarget::get_stream() {
    return folder_target_ ? folder_target_->get_stream() : FileSetTarget::get_stream();
}

// The folder target must finish its files before BurnDisc, because building the tree looks the
// copies up on disk. They are deleted after the burner has been dropped and no longer needs them.
void PadusCDTarget::end_of_image() {
    if (folder_target_) folder_target_->end_of_image();
    BurnDisc();
    unlock_and_unload();
    if (folder_target_) folder_target_->delete_output();
}

void PadusCDTarget::abort() {
    {
        const std::scoped_lock lock(burner_mutex_);
        if (burner_) {
            // Set before the event, so that BurnDisc, once woken by the cancellation, finds the
            // flag and reports a user cancel instead of a failure.
            aborted_ = true;
            burner_->cancel_event().set();
        }
    }
    // The burner lets the event go once its recording has ended.
    while (true) {
        {
            // The lock is taken anew for each look and released while sleeping. Holding it
            // throughout would keep drop_burner from taking the burner away, and the loop would
            // wait on it.
            const std::scoped_lock lock(burner_mutex_);
            if (!burner_ || !burner_->cancel_event().is_set()) break;
        }
        platform::SleepMilliseconds(kPollMs);
    }
    if (folder_target_) {
        folder_target_->abort();
        folder_target_->delete_output();
    }
}

void PadusCDTarget::show_total(std::int64_t total) {
    if (DidedStatus* const shown = status()) shown->SetTotalSize(total);
}

// The pointer is moved out under the lock and closed outside it, so a slow close does not block
// abort, which then finds no burner and stops waiting. With no burner the call does nothing.
void PadusCDTarget::drop_burner() {
    std::unique_ptr<block_device::recording::CVcdBurner> gone;
    {
        const std::scoped_lock lock(burner_mutex_);
        gone = std::move(burner_);
    }
    if (gone) gone->close();
}

void PadusCDTarget::BurnDisc() {
    SetStatusMessage(msg::kBurningDisc);
    show_total(kWritingScale);
    block_device::recording::CVcdBurner& burner = start_burner();
    bool success = false;
    wait_for_layout(burner, success);
    std::int32_t progress = wait_for_writing(burner, success);
    // Cleared before the outcome is looked at, so a failed recording does not report the byte
    // count of an earlier one.
    recorded_bytes_.reset();

    if (!success) {
        // The failure and the abort flag are copied before drop_burner, which destroys the burner
        // that holds the failure. An abort outranks the burner's exception, and the general code 6
        // is left for a failure without one.
        const std::exception_ptr failure = burner.failure();
        const bool aborted = aborted_;
        drop_burner();
        if (aborted) QK_X::ThrowDVDErr(msg::kUserCancel);
        if (failure) std::rethrow_exception(failure);
        QK_X::ThrowDVDErr(kBurnFailed);
    }
    recorded_bytes_ = burner.bytes_recorded();
    SetStatusMessage(msg::kWritingLeadout);
    show_total(kLeadOutScale);
    // Runs the bar to its end from wherever the writing stopped: from 100 it takes 20 steps of 50
    // ms, one second in all.
    while (progress < kLeadOutScale) {
        SetCurrentPosition(++progress);
        platform::SleepMilliseconds(kCountUpStepMs);
    }
    drop_burner();
    FinishRecording(false);
}

// The reference returned stays valid until drop_burner, as abort cancels the burner but does not
// destroy it.
block_device::recording::CVcdBurner& PadusCDTarget::start_burner() {
    block_device::recording::CVcdBurner* burner = nullptr;
    {
        const std::scoped_lock lock(burner_mutex_);
        burner_ = std::make_unique<block_device::recording::CVcdBurner>(manager());
        burner = burner_.get();
        aborted_ = false;
    }

    // The recorder is selected by its place in the burner's list, not by its device index: with
    // recorders {2, 4} and device index 4, place 1 is selected.
    const auto& recorders = burner->recorders();
    const auto found = std::ranges::find(recorders, GetDeviceIndex());
    if (found == recorders.end() ||
        !burner->select_recorder(static_cast<std::size_t>(found - recorders.begin()))) {
        drop_burner();
        QK_X::ThrowDVDErr(kBurnFailed);
    }
    if (burner->check_disc(kCheckTimeoutMs, u"", kVideoCdSectors) == 0 || burner->read_disc_layout() == 0) {
        drop_burner();
        QK_X::ThrowDVDErr(kBurnFailed);
    }
    // Called with burner_mutex_ released, because BuildVolumeDescriptor locks it itself and a
    // std::mutex cannot be locked twice by one thread. It also follows the reading of the layout,
    // as it asks the burner for its layout capacity.
    const auto volume = BuildVolumeDescriptor(root_.GetVolumeParams());
    const auto tree = BuildFileSystemTree();
    if (!tree) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    if (!burner->start_recording(tree, volume, speed_, test_write_, false, true)) {
        drop_burner();
        QK_X::ThrowDVDErr(kBurnFailed);
    }
    return *burner;
}

// Polls without waiting in wait_done. The loop also ends once a shown reading reached 99 or a new
// one falls below 1, so returning does not mean that the recording is over; wait_for_writing
// carries on from there.
void PadusCDTarget::wait_for_layout(block_device::recording::CVcdBurner& burner, bool& success) {
    platform::SleepMilliseconds(kSettleMs);
    std::int32_t progress = 0;
    while (!burner.wait_done(success, 0)) {
        if (progress >= 99) break;
        progress = burner.progress();
        if (progress < 1) break;
        SetCurrentPosition(progress);
        platform::SleepMilliseconds(kPollMs);
    }
}

std::int32_t PadusCDTarget::wait_for_writing(block_device::recording::CVcdBurner& burner, bool& success) {
    // When the progress stops near the end, the drive is writing the lead-out.
    SetCurrentPosition(100);
    show_total(kWritingScale);
    // No real progress equals -1, so the first reading of 98 or more cannot pass for a standstill.
    std::int32_t last = -1;
    std::uint32_t pause = kPollMs;
    bool lead_out = false;
    std::int32_t progress = 0;
    while (!burner.wait_done(success, kWaitMs)) {
        platform::SleepMilliseconds(pause);
        progress = burner.progress();
        if (lead_out) {
            SetCurrentPosition(++progress);
            continue;
        }
        SetCurrentPosition(progress);
        // Readings below 98 leave last untouched, so a pause in mid-disc is not taken for the
        // lead-out. With 97, 98, 98 the first 98 slows the polling to 5 s and the second, being
        // equal, switches the display.
        if (progress < kNearlyWritten) continue;
        pause = kSlowPollMs;
        if (progress == last) {
            lead_out = true;
            SetStatusMessage(msg::kWritingLeadout);
            show_total(kLeadOutScale);
            SetCurrentPosition(0);
            pause = kPollMs;
        }
        last = progress;
    }
    return progress;
}
