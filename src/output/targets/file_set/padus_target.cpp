/*
 * Drives a CD recorder through the recording layer for a data track written as a stream. Work on
 * the disc goes through one job, opened on demand by OpenJob and shared by the methods until it is
 * closed. prepare checks or erases the disc and keeps the image size, preroll uses that size to
 * lay out the track and begins disc, session and track, and the image then arrives through a
 * stream that starts behind the pregap. FinishRecording ends what was begun, in reverse order, and
 * ejects the disc. Flags for disc, session and track carry what is still open from preroll to it.
 */
#include "output/targets/file_set/padus_target.h"

#include <array>
#include <exception>

#include "core/errors/drive_messages.h"
#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "core/util/sector.h"
#include "devices/mmc/device.h"
#include "devices/recording/cdx_jobs.h"
#include "devices/recording/drive_tests.h"
#include "devices/recording/padus_device_manager.h"
#include "devices/recording/padus_rt_stream.h"
#include "feedback/alert.h"
#include "feedback/confirm.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "model/image/device_info.h"
#include "output/targets/retry.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/filter_rt_stream.h"

using block_device::recording::CdxMediaInfo;
using block_device::recording::CdxRecordingJob;
using block_device::recording::kRecordingYes;
using Image::device_state;
using Image::media_state;

namespace {

// A recorded CD's capacity until the layer measures a blank one: a full 80-minute disc.
constexpr std::uint64_t kCdCapacityBlocks = cd::kEightyMinuteLeadOut;
constexpr std::uint32_t kReadyTimeoutMs = 30'000;
// Five minutes, given to the display as the estimate for the lead-out and for an erase; it limits
// neither.
constexpr std::int64_t kLongOperationMs = 300'000;

// A job's transfers move CD sectors with their subchannel; the buffer holds 4 MiB of them.
constexpr std::uint32_t kRawSectorBytes = cd::kRawSectorWithSubchannelSize;
constexpr std::uint32_t kTransferBufferBytes = 0x400000;

// The track: a pregap of 150 zero blocks, the image, a run-out of two.
constexpr std::uint32_t kPregapBlocks = cd::kPregapSectors;
constexpr std::uint32_t kRunOutBlocks = 2;
constexpr std::uint32_t kImageBlockBytes = kSectorSize;
constexpr std::uint32_t kLayoutFlags = 0x300;

// The value of the failure of a recording step that the layer refused.
constexpr std::int32_t kRecordingRefused = 13;
constexpr std::int32_t kEraseFailed = 9;

// The stream's status becomes the number of the DVD error, so the caller sees the layer's own
// code.
void ThrowIfFailed(const rt_stream::transfer& step) {
    if (!step.ok()) QK_X::ThrowDVDErr(step.status);
}

void ThrowIfFailed(std::int32_t status) {
    if (status != 0) QK_X::ThrowDVDErr(status);
}

}  // namespace

// Finds the layer's index for the drive by comparing host adapter and target number. With a device
// count of 3, indexes 1 and 2 are tried. Later calls to the layer use this index, so a drive
// without one cannot be constructed.
PadusTarget::PadusTarget(const Image::ImageSink& sink, const block_device::device& drive, DidedStatus* status)
    : FileSetTarget(sink, status, drive), log_(block_device::PadusDeviceManager::GetLog()) {
    const block_device::device_id& id = drive.id();
    const auto devices = manager();
    const std::int32_t count = devices->device_count(log());
    // Index 0 is the layer's virtual device, which no drive is.
    for (std::int32_t index = 1; index < count; ++index) {
        const auto candidate = devices->device_at(index, log());
        if (candidate.host_adapter == id.bus && candidate.target_id == id.target) {
            device_index_ = index;
            break;
        }
    }
    if (device_index_ < 0) QK_X::ThrowDVDErr(msg::kDriveInitFailure);
}

PadusTarget::~PadusTarget() {
    // An exception must not leave a destructor, as that would end the program.
    try {
        CloseJob();
    } catch (const std::exception&) {
        // The drive is gone; the job goes with the target.
    }
    // The offset stream holds a plain pointer to stream_, so it has to go first.
    offset_stream_.reset();
    stream_.reset();
}

std::shared_ptr<block_device::recording::CdxDeviceManager> PadusTarget::manager() {
    return block_device::PadusDeviceManager::GetCCDxDeviceMgr();
}

block_device::recording::CdxLog& PadusTarget::log() { return *log_; }

// For code that has called OpenJob. Without a job it throws instead of dereferencing an empty
// pointer.
CdxRecordingJob& PadusTarget::job() {
    if (!job_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return *job_;
}

// ---- Jobs

void PadusTarget::OpenJob() {
    // A job that is already there is used again, so callers may call this without knowing whether
    // an earlier step left one open.
    if (!job_) {
        const std::array<std::int32_t, 1> devices{device_index_};
        const auto devices_manager = manager();
        job_ = devices_manager->open_recording_job(devices, devices_manager->transfer_length(device_index_),
                                                   {}, log());
    }
    if (!job_) QK_X::ThrowDVDErr(msg::kDriveIndexOutOfRange);
}

// Does nothing without a job, so it can follow paths that opened none. The medium is released
// while the job still exists.
void PadusTarget::CloseJob() {
    if (!job_) return;
    job_->release_medium(0);
    manager()->close_job(job_, log());
}

// ---- The drive panel

void PadusTarget::fill_speeds() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    const auto speeds = info.GetSupportedSpeeds();
    if (!speeds.Empty()) return;
    const block_device::device& drive = *GetDevice();
    const block_device::padus_device recorder(drive.id(), drive.inquiry_data());
    for (const std::uint32_t speed : recorder) {
        speeds.Append().SetSpeed(speed);
        info.SetSpeed(speed);
    }
}

void PadusTarget::update_target_info() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    info.SetSupportsVCD(true);
    info.SetSupportsCDR(true);
    fill_speeds();

    // An unknown state is just marked ready, without touching the drive. The next update then
    // looks at the disc, and if report_disc sets the state back to unknown, the one after that
    // skips the look again.
    if (info.GetDeviceState() == device_state::Unknown) {
        info.SetDeviceState(device_state::MediaReady);
    } else {
        OpenJob();
        report_disc(job());
    }

    if (info.GetMediaState() == media_state::Usable)
        info.SetMedia(info.GetIsBlank() ? block_device::targetMedia::CD_RW : block_device::targetMedia::CD_R);
    info.SetSupportsEditOnDisk(FileUtilities::EmbeddedFileExists("test_edit_on_disk"));
    info.SetHasTestMode(true);
    info.SetDriveName(GetDriveName());
    CloseJob();
}

void PadusTarget::report_disc(block_device::recording::CdxDriveJob& drive) {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    // Stands for a disc that is absent, unreadable or already written; a blank disc replaces it
    // below with its measured size.
    sink().SetCapacity(kCdCapacityBlocks);
    CdxMediaInfo media;
    media.reset(0, 0);
    device_state state = device_state::Unknown;
    media_state medium = media_state::None;
    if (drive.ready(kReadyTimeoutMs, media, 0) != drive.yes()) {
        state = device_state::NoMedia;
    } else {
        state = device_state::Identified;
        if (drive.read_disc(media) == drive.yes()) {
            medium = media_state::Usable;
            info.SetIsBlank(media.is_blank());
            info.SetIsErasable(media.is_erasable());
            if (media.is_blank()) {
                const auto layout = drive.disc_layout(0);
                // Free and used blocks together give the size of the whole disc. One operand is
                // widened first so that the sum is made in 64 bits.
                sink().SetCapacity(std::uint64_t{layout->free_blocks} + layout->used_blocks);
            }
        }
        // Runs after the reading of the disc and may overrule its result: a disc just marked
        // usable becomes, for example, not recordable. A state without a case keeps what was
        // found.
        switch (media.state()) {
            case CdxMediaInfo::kCleaningCartridge: medium = media_state::CleaningCartridge; break;
            case CdxMediaInfo::kIncompatible: medium = media_state::IncompatibleMedium; break;
            case CdxMediaInfo::kNotReady:
                state = device_state::Unknown;
                medium = media_state::None;
                break;
            case CdxMediaInfo::kNotRecordable: medium = media_state::NotRecordable; break;
            default: break;
        }
    }
    info.SetMediaState(medium);
    info.SetDeviceState(state);
}

// ---- Preparing the disc

void PadusTarget::prepare(const ImageSizes& sizes) {
    // preroll computes the track length from this, so prepare has to come first.
    image_size_ = sizes.total;
    OpenJob();
    CdxMediaInfo media;
    media.reset(0, 0);
    // Problems that another disc could solve are thrown as retry with the message to show. The job
    // is then still open, and OpenJob takes it up again at the next attempt.
    if (job().ready(kReadyTimeoutMs, media, 0) != kRecordingYes) throw retry{&msg::kNoDisc};
    if (job().read_disc(media) == 0) throw retry{&msg::kNoDisc};
    if (!media.is_blank()) {
        if (!media.is_erasable()) throw retry{&msg::kNotBlankDvdR};
        // What is on the disc goes only with the user's word, as on any recorder.
        const Image::DeviceInfo info = sink().GetDeviceInfo();
        // The question appears when neither erasing nor formatting was requested and the schedule
        // is not automated. An automated run erases a rewritable disc without asking.
        if (!info.GetEraseDisk() && !info.GetFormat() && !schedule().automated &&
            !DidedSimpleAlert().AskOkCancel(msg::kAskEraseDisc, AlertKind::Warning))
            throw retry{&msg::kInsertBlankDiscCloseTray};
        block_device::recording::CdxOperation operation;
        SetStatusMessage(msg::kErasingDisc);
        if (job().erase(CdxRecordingJob::kQuickErase, &operation) == 0) throw retry{&msg::kCannotEraseDisk};
    }
    CloseJob();
}

void PadusTarget::preroll(bool test_write, std::uint32_t speed) {
    // Rounds up, so a partly filled last block gets a sector of its own: with 2048-byte blocks,
    // 4097 bytes make 3 sectors.
    const auto sectors = static_cast<std::uint32_t>((image_size_ + kImageBlockBytes - 1) / kImageBlockBytes);
    OpenJob();
    const auto devices = manager();
    const std::uint32_t transfer_length = devices->transfer_length(device_index_);
    // The bytes of one transfer. With 2448 bytes for a sector and its subchannel, a drive that
    // moves 27 sectors has transfers of 66,096 bytes, and 63 of them fit into the 4 MiB buffer.
    const std::uint32_t block_bytes = transfer_length * kRawSectorBytes;
    // A drive that moves less than one sector at a time cannot record.
    if (block_bytes == 0) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    transfer_buffer_ = devices->make_transfer_buffer(kTransferBufferBytes / block_bytes, block_bytes, log());
    if (!transfer_buffer_) QK_X::ThrowQKErr(QK_X::kAssertionCode);

    CdxMediaInfo media;
    media.reset(0, 0);
    if (job().ready(kReadyTimeoutMs, media, 0) != kRecordingYes) QK_X::ThrowDVDErr(msg::kDriveInvalidMedia);
    if (job().read_disc(media) == 0) QK_X::ThrowDVDErr(msg::kDriveInvalidMedia);
    // The disc is read again because it may have been changed since prepare, and the layout below
    // relies on an empty one.
    if (!media.is_blank()) QK_X::ThrowDVDErr(msg::kNotBlankDvdR);

    try {
        layout_ = job().disc_layout(kLayoutFlags);
    } catch (const QK_X&) {
        QK_X::ThrowDVDErr(msg::kDriveInsufficientSpace);
    }
    // A blank disc must have no used blocks and room for the image. The comparison counts the
    // image's sectors without pregap and run-out.
    if (!layout_ || layout_->used_blocks != 0 || layout_->free_blocks < sectors)
        QK_X::ThrowDVDErr(msg::kDriveInsufficientSpace);

    auto track = std::make_shared<block_device::recording::CdxTrack>();
    track->data = true;
    track->number = 1;
    track->copy_permitted = 0;
    // An image of 3 sectors gives 3 + 150 + 2 = 155. The extents below split the same sum into its
    // parts, so a change to one must be made in the other.
    track->sector_count = sectors + kPregapBlocks + kRunOutBlocks;
    track->mode = block_device::recording::kTrackModeData;
    track->pre_emphasis = 0;
    track->commit();
    track->extents = {kPregapBlocks, sectors, kRunOutBlocks};
    const auto session = layout_->session_at(layout_->session_count() - 1);
    session->append_track(track);
    session->close_after = 1;
    layout_->single_session = 1;
    layout_->close_disc = 1;

    block_device::recording::CdxOperation operation;
    // The speed takes the low eight bits of the flags word and the test flag is added to it. The
    // word is kept because FinishRecording passes it again when it ends the disc.
    write_flags_ = (speed & 0xFF) | (test_write ? CdxRecordingJob::kTestWriteFlag : 0);
    // Disc, session and track are begun from the outside in, each with its own flag. If one is
    // refused, the flags tell FinishRecording which of the outer ones it still has to end.
    disc_begun_ = job().disc(true, layout_, transfer_buffer_, write_flags_, &operation) != 0;
    if (!disc_begun_) QK_X::ThrowDVDErr(kRecordingRefused);
    session_begun_ = job().session(true) != 0;
    if (!session_begun_) QK_X::ThrowDVDErr(kRecordingRefused);
    track_begun_ = job().track(true, track_mode_) != 0;
    if (!track_begun_) QK_X::ThrowDVDErr(kRecordingRefused);
    block_size_ = block_device::recording::bytes_per_block(track_mode_);

    // The old offset stream points into the old stream_, so it is dropped before stream_ is
    // replaced.
    offset_stream_.reset();
    stream_ = std::make_unique<Padus_rt_stream>(job_, transfer_length, block_size_);
    // Shifts positions by the pregap, so the image can be written from 0: with 2048-byte blocks
    // its first byte lies at 150 * 2048 = 307,200 of the track.
    offset_stream_ =
        std::make_unique<offset_rt_stream>(stream_.get(), std::int64_t{kPregapBlocks} * block_size_);
    // Comes last in preroll, once the track is begun and the stream exists, and before the image,
    // since the pregap lies in front of it.
    WritePregap();
}

// Until preroll has made the offset stream, the base class's stream is returned.
rt_stream& PadusTarget::get_stream() {
    return offset_stream_ ? static_cast<rt_stream&>(*offset_stream_) : FileSetTarget::get_stream();
}

void PadusTarget::WritePregap() {
    const auto session = layout_ ? layout_->session_at(0) : nullptr;
    const auto track = session ? session->track_at(0) : nullptr;
    if (!stream_ || !track) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    // The length is read from the track's first extent, which preroll set to 150 blocks. The zeros
    // go to stream_ directly, as the offset stream begins behind them.
    ThrowIfFailed(stream_->write_zeros(std::size_t{track->first_extent()} * block_size_));
    ThrowIfFailed(stream_->flush());
}

// The image's remaining bytes are flushed before the two zero blocks are added, and the second
// flush sends those out before the track is ended.
void PadusTarget::WriteRunOut() {
    if (!stream_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    ThrowIfFailed(stream_->flush());
    ThrowIfFailed(stream_->write_zeros(std::size_t{kRunOutBlocks} * block_size_));
    ThrowIfFailed(stream_->flush());
}

// ---- Ending

void PadusTarget::end_of_image() {
    // The amount left to write is no longer known, so position and total are cleared and the
    // display runs on the estimated time instead.
    if (DidedStatus* const shown = status()) {
        shown->SetCurrentPosition(0);
        shown->SetTotalSize(0);
        shown->SetStartTime(0);
    }
    SetTotalEstimatedTime(kLongOperationMs);
    SetStatusMessage(msg::kWritingLeadout);
    FinishRecording(false);
}

void PadusTarget::FinishRecording(bool quiet) {
    // Whatever fails, the recording is ended, the buffer freed and the disc ejected; then the failure is
    // told.
    std::exception_ptr failure;
    // Collects refusals that come as a return value; exceptions go into failure. The two are told
    // apart at the end.
    bool ended = true;
    try {
        // The run-out belongs to a track that is still being written, and to no later call.
        if (stream_ && track_begun_) WriteRunOut();
    } catch (...) {
        failure = std::current_exception();
    }
    if (job_) {
        try {
            block_device::recording::CdxOperation operation;
            // The call stands before "&& ended", so the step is carried out even after an earlier
            // refusal; the other way round, the short circuit would skip it. Track, session and
            // disc are ended from the inside out.
            if (track_begun_) ended = job_->track(false, track_mode_) != 0 && ended;
            if (session_begun_) ended = job_->session(false) != 0 && ended;
            if (disc_begun_)
                ended = job_->disc(false, layout_, transfer_buffer_, write_flags_, &operation) != 0 && ended;
        } catch (...) {
            // The first failure is kept, since a later one is often just its consequence.
            if (!failure) failure = std::current_exception();
        }
    }
    // Cleared so that a later call, such as one from eject_disc, does not end the same recording
    // twice.
    disc_begun_ = session_begun_ = track_begun_ = false;
    if (DidedStatus* const shown = status()) shown->RunDownStatusBar();
    SetTotalEstimatedTime(0);
    // Freed after the disc was ended, because that call still takes the buffer.
    if (transfer_buffer_) manager()->free_transfer_buffer(transfer_buffer_, log());

    if (!quiet) SetStatusMessage(msg::kEjectingDisk);
    if (job_) {
        job_->release_medium(0);
        job_->eject();
        manager()->close_job(job_, log());
    }
    if (!quiet) SetStatusMessage(std::string());

    // A quiet call drops failures and refusals alike, so eject_disc returns true even when ending
    // the recording failed.
    if (quiet) return;
    // An exception outranks a refusal, which is reported with the general code 13 for lack of
    // anything more exact.
    if (failure) std::rethrow_exception(failure);
    if (!ended) QK_X::ThrowDVDErr(kRecordingRefused);
}

bool PadusTarget::eject_disc() {
    // FinishRecording ejects through the job and skips that step without one, so a job is opened
    // first.
    OpenJob();
    FinishRecording(true);
    return true;
}

bool PadusTarget::erase_disc() {
    DidedStatus* const shown = status();
    std::int64_t total = 0;
    if (shown) {
        shown->SetCurrentPosition(0);
        // The total is remembered because erasing clears it for a display by time; it is put back
        // once the disc is done.
        total = shown->GetTotalSize();
        shown->SetTotalSize(0);
        shown->SetStartTime(0);
    }
    SetTotalEstimatedTime(kLongOperationMs);
    SetStatusMessage(msg::kErasingDisc);

    OpenJob();
    CdxMediaInfo media;
    media.reset(0, 1);
    if (job().ready(kReadyTimeoutMs, media, kRecordingYes) == 0) QK_X::ThrowDVDErr(kEraseFailed);
    if (job().read_disc(media) == 0) QK_X::ThrowDVDErr(kEraseFailed);
    // A disc that is already blank counts as erased, whether or not it is rewritable. A written
    // one must be erasable, or error 9 is thrown.
    if (!media.is_blank()) {
        block_device::recording::CdxOperation operation;
        if (!media.is_erasable()) QK_X::ThrowDVDErr(kEraseFailed);
        if (job().erase(CdxRecordingJob::kQuickErase, &operation) == 0) QK_X::ThrowDVDErr(kEraseFailed);
    }
    job().release_medium(0);
    CloseJob();

    if (shown) {
        shown->RunDownStatusBar();
        shown->SetTotalSize(total);
    }
    SetTotalEstimatedTime(0);
    return true;
}

// ---- The drive

void PadusTarget::set_exclusive_access(bool exclusive) {
    if (exclusive)
        EnableDCDFilter();
    else
        DisableDCDFilter();
}

// The layer's answer is dropped, so a refusal of exclusive access does not stop the recording.
void PadusTarget::EnableDCDFilter() {
    CDebugLogFile::Printf("EnableDCDFilter for device %ld\n", static_cast<long>(device_index_));
    (void)manager()->exclusive_access(device_index_, true);
}

// The counterpart of EnableDCDFilter for the same device index; here too the layer's answer is
// ignored.
void PadusTarget::DisableDCDFilter() {
    CDebugLogFile::Printf("DisableDCDFilter for device %ld\n", static_cast<long>(device_index_));
    (void)manager()->exclusive_access(device_index_, false);
}

std::string PadusTarget::GetDriveName() { return manager()->drive_name(device_index_); }

// Asks the user to confirm instead of polling the drive, so the state of the disc is not known
// afterwards and has to be checked by the next step.
void PadusTarget::wait_until_ready(const DidedMessage& message) {
    ConfirmOrCancel(std::array{message, msg::kHitOKToContinue}, AlertKind::Note);
}
