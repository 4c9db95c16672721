/*
 * Takes a disc through a recording, from the first command that changes it to the close and the
 * eject. The image goes into the base class's ring, then through the break stage and the filter to
 * the recorder, which all live in one shared chain. `preroll` sets the write mode and reserves the
 * track, and has to come before the image. `end_of_image` then drains the ring and closes the disc
 * in `unlock_and_unload`, while `abort` closes only a disc that something has reached. Both judge
 * this by `track_reserved_` and the streams' write positions, and `finished_` keeps the closing
 * from running twice.
 */
#include "output/targets/recorder/mt_fuji_target.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "core/errors/storage_status.h"
#include "core/errors/trace.h"
#include "core/util/sector.h"
#include "devices/mmc/disc_answers.h"
#include "devices/mmc/drive_quirks.h"
#include "devices/recording/padus_device_manager.h"
#include "devices/stream/device_rt_stream.h"
#include "devices/transport/transport.h"
#include "feedback/alert.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "model/image/device_info.h"
#include "output/targets/file_set/padus_target.h"
#include "output/targets/recorder/mt_fuji_output_chain.h"
#include "platform/clock.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/registries.h"
#include "storage/rtstream/sector_rt_stream.h"

using block_device::feature_set;
using block_device::kDvdPlusR;
using block_device::kDvdPlusRw;

block_device::mt_fuji_recorder& MtFujiTarget::recorder() { return chain_->recorder; }

MtFujiTarget::MtFujiTarget(const Image::ImageSink& sink, const block_device::device& drive,
                           DidedStatus* status, std::size_t ring_size)
    : RealTimeTarget(sink, status, ring_size, 65536) {
    // The chain comes first, as the feature set is built on the recorder inside it.
    chain_ = std::make_shared<output_chain>(drive, this);
    features_ = std::make_unique<feature_set>(chain_->recorder);
    if (const std::int32_t state = chain_->filter.get_status(); state != 0) QK_X::ThrowOSErr(state);

    // `get_stream` of this class dereferences `image_stream_`, so the ring is fetched from the
    // base by its qualified name.
    image_stream_ = &RealTimeTarget::get_stream();
    // The pointer names the break stage but shares ownership of the whole chain, so the filter and
    // recorder behind it live as long as the mover holds it.
    attach_output(ref_ptr<rt_stream>(chain_, &chain_->break_stage));

    if (FileUtilities::EmbeddedFileExists("test_big_writes")) {
        DidedSimpleAlert().ShowOk(msg::kTestLargeWrites.text, AlertKind::Note);
        set_transfer_size(1'048'576);
    }
    // Disarmed here, `dvd_r_marking` stays false, and neither `preroll`, `break_dance` nor the
    // close sends an ADP_ID command.
    if (block_device::drive_quirks::table().has_quirk(recorder(), block_device::drive_quirks::kNoAdpMarking))
        adp_marking_armed_ = false;
    recorder().discover_write_speeds();
    copy_speeds_in();
}

void MtFujiTarget::set_schedule(const Image::CopySchedule& schedule) {
    RealTimeTarget::set_schedule(schedule);
    recorder().set_automated(schedule.automated);
}

MtFujiTarget::~MtFujiTarget() {
    // A lock still held here means that no earlier step managed to release the drive. The two
    // commands are tried separately, so a failed unlock does not prevent the eject, and nothing
    // may escape, because an exception leaving a destructor ends the program.
    if (removal_prevented_) {
        try {
            recorder().prevent_allow_medium_removal(false, false);
        } catch (const QK_X&) {
        }
        finished_ = true;
        try {
            recorder().OpenTray(false);
        } catch (const QK_X&) {
        }
    }
}

// Looks for the entry whose bus and target both match the recorder's. The result is empty without
// a manager or a log, or when no entry matches.
std::string MtFujiTarget::drive_name() const {
    // The recording layer names each of its devices by bus and target; the drive's own is its path.
    const auto manager = block_device::PadusDeviceManager::GetCCDxDeviceMgr();
    const auto log = block_device::PadusDeviceManager::GetLog();
    if (!manager || !log) return {};
    const block_device::device_id& id = chain_->recorder.id();
    const std::int32_t count = manager->device_count(*log);
    for (std::int32_t index = 1; index < count; ++index) {
        const auto device = manager->device_at(index, *log);
        if (device.host_adapter == id.bus && device.target_id == id.target) return manager->drive_name(index);
    }
    return {};
}

void MtFujiTarget::copy_speeds_in() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    // The handle refers to the sink's own list. Entries go from the end, so the list is empty
    // before the drive's speeds are appended.
    const auto speeds = info.GetSupportedSpeeds();
    while (!speeds.Empty()) speeds.Delete(speeds.Size() - 1);
    for (const std::uint32_t speed : recorder().write_speeds()) {
        speeds.Append().SetSpeed(speed);
        // Each pass overwrites the one selected speed, so the last in the drive's list stays
        // selected; an empty list leaves the selection as it was.
        info.SetSpeed(speed);
    }
}

// The flag follows the drive, not the request: it changes only after the command has succeeded, so
// a failed unlock is tried again by the next call or by the destructor.
void MtFujiTarget::set_removal(bool prevent) {
    if (removal_prevented_ == prevent) return;
    try {
        recorder().prevent_allow_medium_removal(prevent, false);
        removal_prevented_ = prevent;
    } catch (const QK_X&) {
    }
}

void MtFujiTarget::set_exclusive_access(bool exclusive) {
    // The recording layer keeps the drive for the build, whichever target records on it.
    PadusTarget layer(sink(), recorder(), nullptr);
    if (exclusive)
        layer.EnableDCDFilter();
    else
        layer.DisableDCDFilter();
}

bool MtFujiTarget::dvd_r_marking() const {
    return block_device::is_dvd_minus_r_profile(current_profile()) && adp_marking_armed_;
}

// The first of these features that is found decides, even if its bit is clear and a later one has
// it set. A byte 4 of 0x44 gives true here, since 0x44 & 0x04 is 0x04.
bool MtFujiTarget::has_test_write(const feature_set& features) {
    for (const std::uint16_t code : {block_device::kCdTrackAtOnceFeature, block_device::kCdMasteringFeature,
                                     block_device::kDvdMinusRWriteFeature})
        if (const auto* found = features.find(code)) return (found->data()[4] & 0x04) != 0;
    return false;
}

bool MtFujiTarget::supports_test_write() {
    // A fresh set is read, so the answer fits the disc now in the drive and `features_` keeps its
    // contents.
    feature_set now(recorder());
    now.read_current();
    return has_test_write(now);
}

bool MtFujiTarget::is_formattable(const feature_set& features) {
    return features.find(block_device::kFormattableFeature) != nullptr;
}

bool MtFujiTarget::supports_format() {
    feature_set now(recorder());
    now.read_current();
    return is_formattable(now);
}

// Refreshes the caller's set as a side effect. The first of the two features that is found
// decides, and it counts only while it is current.
bool MtFujiTarget::supports_buffer_underrun_free(feature_set& features) {
    features.read_current();
    for (const std::uint16_t code :
         {block_device::kDvdMinusRWriteFeature, block_device::kCdTrackAtOnceFeature})
        if (const auto* found = features.find(code))
            return found->current() && (found->data()[4] & 0x40) != 0;
    return false;
}

// Reads the drive's write parameters page, changes the fields below and sends it back, so the
// other fields keep the drive's values.
void MtFujiTarget::set_write_mode(bool track_at_once, bool test_write, bool buffer_underrun_free) {
    std::array<std::uint8_t, 256> mode{};
    recorder().mode_sense(0x05, mode);
    // The big-endian length does not count its own two bytes, hence the `length + 2` when sending:
    // 0x00 0x3A gives 58, and 60 bytes go back. The `min` keeps a larger reported length inside
    // the buffer. The field itself is zeroed, as it is reserved when a mode page is sent.
    const std::size_t length = std::size_t{mode[0]} << 8 | mode[1];
    mode[0] = mode[1] = 0;
    std::uint8_t* const page = mode.data() + 8;
    // Track at once with a test write and underrun protection gives 0x01 | 0x10 | 0x40 = 0x51;
    // with neither option, the other write type gives 0x02.
    page[2] = static_cast<std::uint8_t>((track_at_once ? 1 : 2) | (test_write ? 0x10 : 0) |
                                        (buffer_underrun_free ? 0x40 : 0));
    page[3] &= 0x3F;
    if (track_at_once) {
        page[3] |= 0x04;
        page[4] = 8;
        page[7] = 0;
        page[8] = 0;
    }
    recorder().mode_select(std::span(mode).first(std::min(length + 2, mode.size())));
}

// ---- Recording, closing and ejecting

void MtFujiTarget::begin_cycle() {
    // On another transport `cycle_log_` stays null, which makes `end_cycle` return at once.
    if (block_device::resolve_transport_kind(0) != block_device::kPadusTransport) return;
    auto& cycle = block_device::recorder_statistics::instance();
    cycle.post_command_delay = 50;
    cycle.last_command_end = 0;
    cycle.longest_gap = 0;
    cycle.first_write = 0;
    cycle.blocks_written = 0;
    cycle_log_ = CDebugLogFile::GetLogFP();
    if (cycle_log_) CDebugLogFile::Printf("Begin DVD Cycle\n");
}

void MtFujiTarget::end_cycle() {
    if (!cycle_log_) return;
    // Counts over the life of the process and is shared by all targets, hence static and atomic.
    static std::atomic<long> discs_written = 0;
    auto& cycle = block_device::recorder_statistics::instance();
    CDebugLogFile::Printf("End DVD Cycle\n");
    CDebugLogFile::Printf("%ld discs written", ++discs_written);
    // The two times are in milliseconds: a difference of 90,000 prints as 90 seconds.
    CDebugLogFile::Printf("%ld blocks written in %g seconds", static_cast<long>(cycle.blocks_written.load()),
                          (cycle.last_write - cycle.first_write) * 0.001);
    CDebugLogFile::Printf("max command delay=%ld\n", static_cast<long>(cycle.longest_gap.load()));
    CDebugLogFile::Printf("retries for timeouts=%ld\n", static_cast<long>(cycle.overrun_retries.load()));
    CDebugLogFile::Printf("retries for media=%ld\n", static_cast<long>(cycle.medium_error_retries.load()));
    CDebugLogFile::Printf("total retries = %ld\n", static_cast<long>(cycle.retries.load()));
    cycle.post_command_delay = 100;
    cycle.last_command_end = 0;
    cycle.longest_gap = 0;
    cycle.overrun_retries = 0;
    cycle.medium_error_retries = 0;
    cycle.retries = 0;
    cycle_log_ = nullptr;
}

void MtFujiTarget::preroll(bool test_write, std::uint32_t speed) {
    // From here on the disc is changed, which a cancel until now leaves blank.
    ThrowIfCancelling();
    RealTimeTarget::preroll(test_write, speed);
    begin_cycle();
    // The qualified call reaches the base class only; this class's own `prepare` would start again
    // on getting the disc ready.
    RealTimeTarget::prepare(
        {static_cast<std::uint64_t>(image_size_), 0, static_cast<std::uint32_t>(sector_size_)});
    test_write_ = test_write;
    const std::uint16_t profile = current_profile();
    const bool family = block_device::is_r_rw_family_profile(profile);
    if (family) {
        set_status_text(msg::kSettingWriteMode);
        // Refused before the write mode is set, so a drive that cannot simulate never gets to
        // write for real.
        if (test_write && !has_test_write(*features_)) QK_X::ThrowDVDErr(msg::kTestWriteUnsupported);
        // This call also refreshes `features_`, which the lookup of the DVD-R write feature below
        // then uses.
        const bool buffer_underrun_free = supports_buffer_underrun_free(*features_);
        set_write_mode(block_device::is_cd_profile(profile), test_write, buffer_underrun_free);
    }
    const bool dvd_minus = features_->find(block_device::kDvdMinusRWriteFeature) != nullptr;
    if (dvd_minus) {
        // Each recording starts unmarked, with the flag cleared to match, so that the first
        // `break_dance` sets the marking and not clears it.
        if (dvd_r_marking()) {
            CDebugLogFile::WriteLine("Clear ADP_ID in MtFujiTarget::preroll");
            static_cast<void>(recorder().SendDVDCopyrightStuff(false, 0, 0));
            adp_id_set_ = false;
        }
        if (!FileUtilities::EmbeddedFileExists("skip_dvd_timestamp")) {
            set_status_text(msg::kSendingTimeStamp);
            const std::time_t now = static_cast<std::time_t>(platform::Now());
            std::tm utc{};
            gmtime_r(&now, &utc);
            char stamp[64];
            // `tm_year` counts from 1900 and `tm_mon` from 0, so 99 and 1 print as 1999 and 02.
            // The stamp is 14 digits in UTC.
            std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                          utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
            recorder().SendTimeStamp(stamp);
        }
    }
    // A CD is written without a reservation, so clearing the flag skips the step below. A speed of
    // 0 asks for the fastest.
    if (block_device::is_cd_profile(profile)) {
        reserve_pending_ = false;
        if (speed > 0)
            recorder().set_write_speed(speed);
        else
            recorder().set_max_speed();
    }
    if (family && reserve_pending_) {
        set_status_text(msg::kReservingRecordingZone);
        // Set before the command, so that a reservation that fails halfway still counts as
        // touching the disc and `abort` closes it.
        track_reserved_ = true;
        recorder().reserve_track(static_cast<std::uint32_t>(image_blocks_));
        reserve_pending_ = false;
    }
    if (dvd_minus) write_master_info();
}

// Called back by the break stage. The first call switches the marking on and, given a sector
// count, places the next break where it has to end; the call at that break switches it off.
void MtFujiTarget::break_dance(dvd_break_rt_stream& stage) {
    if (!dvd_r_marking()) return;
    if (adp_id_set_) {
        CDebugLogFile::WriteLine("Clear ADP_ID in MtFujiTarget::break_dance");
        static_cast<void>(recorder().SendDVDCopyrightStuff(false, 0, 0));
        return;
    }
    CDebugLogFile::WriteLine("Set ADP_ID in MtFujiTarget::break_dance");
    static_cast<void>(recorder().SendDVDCopyrightStuff(false, 0, 1));
    if (adp_sector_count_ != 0) {
        // With 2,048-byte sectors, a count of 100 and a metadata start of 16, the break falls at
        // 2,048 × 116 = 237,568 bytes.
        stage.set_break_position(std::int64_t{sector_size_} * adp_sector_count_ +
                                 metadata_start_ * kSectorSize);
        adp_id_set_ = true;
    }
}

void MtFujiTarget::end_of_image() {
    // After 5,000 bytes in 2,048-byte sectors the gap is 904, and 1,144 zeros fill the last
    // sector. The test for a size above 0 avoids a division by zero.
    const std::int64_t gap = sector_size_ > 0 ? image_stream_->get_write_pos() % sector_size_ : 0;
    if (gap != 0) {
        const auto padding = static_cast<std::size_t>(sector_size_ - gap);
        if (!image_stream_->write_zeros(padding).moved_all(padding))
            QK_X::ThrowDVDErr(msg::kImageNotWholeSectors);
    }
    RealTimeTarget::end_of_image();
    unlock_and_unload();
    // The error waits until here so that the padded disc is closed and released first.
    if (gap != 0) {
        DebugPrintf("ERROR: %d byte gap at end of image\n", static_cast<int>(gap));
        QK_X::ThrowDVDErr(msg::kImageNotWholeSectors);
    }
}

void MtFujiTarget::eject_as_asked() {
    const bool keep = sink().GetDeviceInfo().GetDontEjectOnCompletion();
    if (IsWindowsNT()) {
        if (keep || FileUtilities::EmbeddedFileExists("dont.eject.on.completion")) return;
        set_status_text(msg::kEjectingDisk);
        recorder().OpenTray(false);
        return;
    }
    // Elsewhere the tray opens even for a disc that is to stay, and then draws it in again.
    set_status_text(msg::kEjectingDisk);
    recorder().OpenTray(false);
    if (keep) static_cast<void>(recorder().load_tray(false));
}

void MtFujiTarget::unlock_and_unload() {
    // `finished_` is set only near the end of this method, so a step that throws leaves it false
    // and a later `abort` still does its work.
    if (finished_) return;
    SetCurrentPosition(0);
    if (DidedStatus* const shown = status()) {
        shown->SetTotalSize(0);
        shown->SetStartTime(0);
    }
    SetTotalEstimatedTime(780'000);

    const std::uint16_t profile = current_profile();
    // With nothing on the disc there is nothing to close, but the drive is still unlocked below.
    if (disc_touched()) {
        set_status_text(msg::kWritingLeadout);
        // The drive's cache has to reach the disc before any close command.
        recorder().synchronize_cache(0, 0);
        if (dvd_r_marking() && adp_id_set_) static_cast<void>(recorder().SendDVDCopyrightStuff(false, 0, 0));
        bool closed = false;
        if (block_device::is_cd_profile(profile)) {
            // A test write has put nothing on the CD to close. `closed` is set either way, which
            // skips the check for a complete disc below.
            if (!test_write_) recorder().close_function(2, 1, true);
            closed = true;
        }
        if (profile == kDvdPlusRw) {
            const Image::DeviceInfo info = sink().GetDeviceInfo();
            if (FileUtilities::EmbeddedFileExists("test_tiny_leadout")) info.SetTlo(true);
            recorder().close_function(info.GetTlo() ? 3 : 2, 1, true);
            wait_while_busy(1000, true, 120);
        }
        if (profile == kDvdPlusR) {
            // DVD+R is closed in two steps, and the drive has to finish the first before it gets
            // the second.
            recorder().close_function(1, 1, true);
            wait_while_busy(1000, true, 120);
            recorder().close_function(5, 1, true);
            wait_while_busy(1000, true, 120);
        }
        if (block_device::is_r_rw_family_profile(profile)) {
            // The drive's own report is the proof that the disc is complete. A throw here skips
            // the unlock and eject below, which are then left to `abort` or the destructor.
            std::array<std::uint8_t, 32> disc{};
            recorder().read_disc_information(disc);
            if (!test_write_ && !closed &&
                block_device::disc_information::of(disc).status !=
                    block_device::disc_information::disc_status::kComplete)
                QK_X::ThrowDVDErr(msg::kUnexpectedIncompleteDisc);
        }
    }
    run_down();
    SetTotalEstimatedTime(0);
    // The lock goes before the eject, since a drive does not open its tray while removal is
    // prevented.
    set_removal(false);
    set_exclusive_access(false);
    eject_as_asked();
    SetStatusMessage(std::string());
    finished_ = true;
    // Lets the next `preroll` reserve a track on the next disc.
    reserve_pending_ = true;
    track_reserved_ = false;
    end_cycle();
}

bool MtFujiTarget::disc_touched() const {
    // The ring's position counts bytes that the mover may not have passed on yet, so a disc counts
    // as touched as soon as the image has begun.
    return track_reserved_ || (image_stream_ && image_stream_->get_write_pos() > 0) ||
           chain_->filter.get_write_pos() > 0;
}

void MtFujiTarget::abort() {
    if (finished_) return;
    SetCurrentPosition(0);
    if (DidedStatus* const shown = status()) {
        shown->SetTotalSize(0);
        shown->SetStartTime(0);
    }
    SetTotalEstimatedTime(300'000);
    set_status_text(msg::kCancelling);
    RealTimeTarget::abort();
    // A disc that nothing has reached yet is left as it is, in the drive: closing it would use up a
    // write-once one, and the next recording is to find it there.
    const bool touched = disc_touched();
    // `touched` is taken beforehand because `close_after_abort` clears `track_reserved_`: asked
    // again, a disc that was only reserved would seem untouched and not be ejected.
    if (touched) close_after_abort();
    set_removal(false);
    set_exclusive_access(false);
    try {
        if (touched) eject_as_asked();
    } catch (const QK_X&) {
    }
    SetTotalEstimatedTime(0);
    StopStatusThread();
}

// Flush and close are tried separately, so a failed flush does not prevent the close. Neither
// failure escapes, and `abort` goes on to release the drive.
void MtFujiTarget::close_after_abort() {
    try {
        recorder().synchronize_cache(0, 0);
    } catch (const QK_X&) {
        DebugPrintf("MtFujiTarget::abort() - Flush failed\n");
    }
    try {
        recorder().close_function(current_profile() == kDvdPlusRw ? 0 : 2,
                                  current_profile() == kDvdPlusRw ? 0 : 1, true);
        wait_while_busy(1000, true, 120);
    } catch (const QK_X&) {
        DebugPrintf("MtFujiTarget::abort() - Close failed\n");
    }
    track_reserved_ = false;
}

bool MtFujiTarget::eject_disc() {
    set_removal(false);
    // Makes a later `unlock_and_unload` or `abort` return at once. The result is true even if the
    // tray did not open.
    finished_ = true;
    try {
        recorder().OpenTray(false);
    } catch (const QK_X&) {
    }
    return true;
}
