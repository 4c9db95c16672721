/*
 * Records an image on a CD or DVD drive, from waiting for a usable disc to closing and ejecting
 * it. `prepare()` repeats its attempts until a disc is ready, `preroll()` then sets the drive up,
 * and the data runs from the ring through the break stage and the filter to the recorder.
 * `end_of_image()` or `abort()` finishes the job, with `finished_` keeping the closing from
 * running twice. Apart from this, `update_target_info()` is a polled state machine that keeps its
 * state in the sink's device information between calls.
 */
#include "output/block_device/recorder/mt_fuji_target.h"

#include <array>
#include <cstdio>
#include <ctime>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "core/errors/storage_status.h"
#include "core/util/byte_order.h"
#include "feedback/alert.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "image/device_info.h"
#include "output/block_device/commands/status_words.h"
#include "output/block_device/devices/drive_quirks.h"
#include "output/block_device/recording/padus_device_manager.h"
#include "output/block_device/stream/device_rt_stream.h"
#include "output/block_device/transport/transport.h"
#include "output/targets/file_set/padus_target.h"
#include "platform/clock.h"
#include "storage/files/file_utilities.h"
#include "storage/fs/registries.h"
#include "storage/rtstream/sector_rt_stream.h"

using block_device::feature_set;
using block_device::kCdR;
using block_device::kCdRom;
using block_device::kCdRw;
using block_device::kDvdMinusR;
using block_device::kDvdMinusRwRestricted;
using block_device::kDvdMinusRwSequential;
using block_device::kDvdPlusR;
using block_device::kDvdPlusRw;
using block_device::kDvdRam;
using block_device::kDvdRom;
using block_device::sense_triple;
using Image::device_state;
using Image::media_state;

namespace {

constexpr int kAttempts = 5;
// Counts polls of `update_target_info()`, not time. The full value also means that the start
// command has not been sent yet.
constexpr int kSpinUpCalls = 20;

// A DVD-R counts as the general kind only while marking is disarmed and the disc is still usable.
// The caller must therefore probe the drive for marking before it asks here.
block_device::targetMedia media_of(std::uint16_t profile, bool marking, media_state state) {
    using block_device::targetMedia;
    switch (profile) {
        case kCdRom: return targetMedia::CD_ROM;
        case kCdR: return targetMedia::CD_R;
        case kCdRw: return targetMedia::CD_RW;
        case kDvdRom: return targetMedia::DVD_ROM;
        case kDvdMinusR:
            return !marking && state == media_state::Usable ? targetMedia::DVD_R_General : targetMedia::DVD_R;
        case kDvdRam: return targetMedia::DVD_RAM;
        case kDvdMinusRwRestricted:
        case kDvdMinusRwSequential: return targetMedia::DVD_RW;
        case kDvdPlusRw: return targetMedia::DVD_PlusRW;
        case kDvdPlusR: return targetMedia::DVD_PlusR;
        default: return targetMedia::Unknown;
    }
}

/// The first protection bit of READ DVD STRUCTURE C0h byte 4, in the order the drive panel tells them.
template <typename T>
const T* protection_of(std::uint8_t byte, const std::array<T, 4>& by_bit) {
    // The table is indexed by place in this order, not by bit number. With 0x06 both bit 1 and bit
    // 2 are set; bit 2 comes first, so entry 0 is the answer.
    static constexpr std::array<int, 4> kOrder{2, 1, 0, 3};
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (byte & (1u << kOrder[i])) return &by_bit[i];
    return nullptr;
}

}  // namespace

/// The stages after the ring and the recorder they end in. The mover may still hold them when the target
/// goes, so they are shared with it.
struct MtFujiTarget::output_chain {
    output_chain(const block_device::device& drive, dvd_break_callback* callback)
        : recorder(drive.id(), drive.inquiry_data()), filter(recorder), break_stage(callback, &filter) {}

    // Declaration order is construction order: the filter is built on the recorder and the break
    // stage on the filter. Destruction runs the other way, so no stage outlives the one it writes
    // to.
    block_device::mt_fuji_recorder recorder;
    dvdr_filter_rt_stream filter;
    dvd_break_rt_stream break_stage;
};

block_device::mt_fuji_recorder& MtFujiTarget::recorder() { return chain_->recorder; }

MtFujiTarget::MtFujiTarget(const Image::ImageSink& sink, const block_device::device& drive,
                           DidedStatus* status, std::size_t ring_size)
    : RealTimeTarget(sink, status, ring_size, 65536) {
    chain_ = std::make_shared<output_chain>(drive, this);
    features_ = std::make_unique<feature_set>(chain_->recorder);
    // A chain that starts with an error is given up before it is attached to the ring.
    if (const std::int32_t state = chain_->filter.get_status(); state != 0) QK_X::ThrowOSErr(state);

    // The image goes straight into the ring unless `prepare()` puts a stage in front of it.
    image_stream_ = &RealTimeTarget::get_stream();
    // The pointer names the break stage but shares ownership of the whole chain, so whoever holds
    // it keeps the recorder and the filter alive too.
    attach_output(ref_ptr<rt_stream>(chain_, &chain_->break_stage));

    // Embedded files act as switches by their mere presence. This one raises the transfer size
    // from 65536 bytes to one mebibyte.
    if (FileUtilities::EmbeddedFileExists("test_big_writes")) {
        DidedSimpleAlert().ShowOk(msg::kTestLargeWrites.text, AlertKind::Note);
        set_transfer_size(1'048'576);
    }
    if (block_device::drive_quirks::table().has_quirk(recorder(), block_device::drive_quirks::kNoAdpMarking))
        adp_marking_armed_ = false;
    // The speeds must be discovered first, because `copy_speeds_in()` copies the list that the
    // recorder then holds.
    recorder().discover_write_speeds();
    copy_speeds_in();
}

MtFujiTarget::~MtFujiTarget() {
    // The lock is still on only when the job did not reach its normal release. It is taken off
    // before the tray opens, since a locked drive refuses to eject. Errors of the drive are
    // dropped, as a destructor has no caller to tell.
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

// An empty string is the answer when the manager or its log is missing, or when no entry matches
// both bus and target.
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
    // Entries are removed from the back until the list is empty, so that speeds found for an
    // earlier disc do not stay.
    const auto speeds = info.GetSupportedSpeeds();
    while (!speeds.Empty()) speeds.Delete(speeds.Size() - 1);
    for (const std::uint32_t speed : recorder().write_speeds()) {
        speeds.Append().SetSpeed(speed);
        // The selected speed is overwritten on each turn, so the last one in the recorder's list
        // remains: 4, 8, 16 leaves 16 selected.
        info.SetSpeed(speed);
    }
}

// The flag changes only after the drive has accepted the command. After a failure it still tells
// the old state, so a later call sends the command again, while a call for the state already
// reached sends nothing.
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

// Both conditions are needed: the drive may still be armed for marking while a disc of another
// kind is loaded.
bool MtFujiTarget::dvd_r_marking() const {
    return block_device::is_dvd_minus_r_profile(current_profile()) && adp_marking_armed_;
}

// ---- The drive panel

void MtFujiTarget::update_target_info() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    auto state = info.GetDeviceState();
    auto media = info.GetMediaState();
    // Starts from the sense code stored by the previous poll. The `MediaUnusable` case depends on
    // it, because it sends no test of its own before it picks the reason.
    sense_triple sense = sense_triple::of(static_cast<std::int32_t>(info.GetSenseCode()));
    info.SetSupportsDVDR(block_device::lists_dvd_r_profile(recorder()));
    info.SetSupportsCDR(block_device::lists_cd_profile(recorder()));
    // A finished job set this; clearing it lets the next one be closed or aborted.
    finished_ = false;
    const bool eject_during_update = info.GetEjectDuringUpdate();

    // One poll takes one step. A good disc goes from `Unknown` through `SpinningUp` and
    // `MediaReady` to `Identified`, and the work of each stage is done in the call after the one
    // that entered it.
    switch (state) {
        case device_state::Unknown:
        case device_state::Error:
        case device_state::NoMedia:
        case device_state::BecomingReady: {
            sense = sense_triple::of(recorder().test_unit_ready());
            // Key 6 with 28h reports that a disc may have been changed, which also means that one
            // is there. It is treated like a ready drive and restarts the countdown.
            if (sense.key == 0 || (sense.key == 6 && sense.asc == 0x28)) {
                spin_up_countdown_ = kSpinUpCalls;
                state = device_state::SpinningUp;
            } else if (sense.key == 2 && sense.asc == 0x3A) {
                // The tray is opened on the first poll that finds the drive empty. Later polls
                // find the state already set and leave the tray alone.
                if (state != device_state::NoMedia) {
                    state = device_state::NoMedia;
                    if (eject_during_update) recorder().OpenTray(false);
                }
            } else if (sense.key == 2 && sense.asc == 0x04) {
                // These qualifiers tell of a condition that passes by itself, such as a disc being
                // loaded or formatted. Others fall back to `Unknown`; either way the next poll
                // tests again.
                const bool passing = sense.ascq == 1 || (sense.ascq >= 4 && sense.ascq <= 8);
                state = passing ? device_state::BecomingReady : device_state::Unknown;
            } else if (sense.key == 2 && (sense.asc == 0x06 || sense.asc == 0x30)) {
                state = device_state::MediaUnusable;
            } else {
                // A reset (key 6, 29h) is news rather than a fault, so the state is merely
                // forgotten. `Error` is no dead end either: it shares this case and is tested
                // again.
                state = sense.key == 6 && sense.asc == 0x29 ? device_state::Unknown : device_state::Error;
            }
            break;
        }
        case device_state::MediaReady: {
            state = device_state::Identified;
            // The disc is taken as usable until one of the checks below lowers the verdict.
            media = media_state::Usable;
            feature_set now(recorder());
            now.read_current();
            const bool testable = has_test_write(now);
            info.SetHasTestMode(testable);
            if (!testable && info.GetInTest() != Image::testOptions::NoTest)
                info.SetInTest(Image::testOptions::NoTest);

            const std::uint16_t profile = now.current_profile();
            if (!block_device::is_recordable_profile(profile)) media = media_state::NotRecordable;
            if (block_device::is_dvd_minus_r_profile(profile) && adp_marking_armed_) {
                CDebugLogFile::WriteLine("Clear ADP_ID in MtFujiTarget::update_target_info");
                // Clearing the mark also serves as a probe. The answers pack key, code and
                // qualifier: 0x52400 is key 5, 24h, 00h, an invalid field, and disarms marking;
                // 0x53005 is key 5, 30h, 05h, a medium that cannot be written.
                const std::int32_t answer = recorder().SendDVDCopyrightStuff(false, 0, 0);
                adp_id_set_ = false;
                if (answer == 0x52400) adp_marking_armed_ = false;
                if (answer == 0x53005) media = media_state::NotRecordable;
            }
            const bool formattable = is_formattable(now);
            info.SetIsFormattable(formattable);
            if (!formattable) info.SetFormat(false);

            CDebugLogFile::WriteNamedValue("Media identified as type", profile);
            // Uses the armed flag as the probe above left it, so a DVD-R in a drive that refused
            // the command can be told as the general kind.
            const auto kind = media_of(profile, adp_marking_armed_, media);
            if (info.GetMedia() != kind) info.SetMedia(kind);
            info.SetSupportsEditOnDisk(kind == block_device::targetMedia::DVD_PlusRW ||
                                       FileUtilities::EmbeddedFileExists("test_edit_on_disk"));
            // `capacity_blocks()` also rereads `features_`, and the lookups for write protection
            // below rely on that.
            sink().SetCapacity(static_cast<std::uint64_t>(capacity_blocks()));
            if (info.GetSupportedSpeeds().Empty()) {
                recorder().discover_write_speeds();
                copy_speeds_in();
                // Even a drive that reports no speeds leaves with a speed selected.
                if (info.GetSupportedSpeeds().Empty()) info.SetSpeed(4);
            }

            if (features_->find(block_device::kDvdReadFeature) &&
                features_->find(block_device::kWriteProtectFeature)) {
                std::array<std::uint8_t, 8> protection{};
                recorder().read_write_protection(protection);
                // In the bit order of `protection_of`: bit 2, bit 1, bit 0, bit 3. A byte of 0x01
                // therefore means protection until power down.
                static constexpr std::array<media_state, 4> kStates{
                    media_state::ProtectedByCartridge, media_state::ProtectedPersistently,
                    media_state::ProtectedUntilPowerDown, media_state::WriteProtected};
                if (const media_state* found = protection_of(protection[4], kStates)) media = *found;
            } else {
                std::array<std::uint8_t, 32> disc{};
                const bool read = recorder().try_read_disc_information(disc) == 0;
                // Bit 4 of byte 2 says whether the disc can be erased, and the low two bits give
                // its status: 0 empty, 1 incomplete, 2 complete, 3 other. The buffer starts as
                // zeros, so both values mean something only when the read succeeded.
                bool erasable = (disc[2] & 0x10) != 0;
                const int status = disc[2] & 0x03;
                if (block_device::is_r_rw_family_profile(profile)) {
                    if (!read) {
                        // Without an answer only a DVD-RW is known to be erasable.
                        erasable = kind == block_device::targetMedia::DVD_RW;
                        info.SetIsBlank(false);
                        info.SetIsErasable(erasable);
                        media = erasable ? media_state::Usable : media_state::Recorded;
                    } else {
                        if (info.GetIsErasable() != erasable) info.SetIsErasable(erasable);
                        if (status == 0) info.SetIsBlank(true);
                        // A written disc that can be erased stays usable, since preparation can
                        // blank it. With 0x12 the disc is complete but erasable, hence usable;
                        // with 0x02 it is recorded.
                        if (status == 1 || status == 2)
                            media = erasable ? media_state::Usable : media_state::Recorded;
                        if (status == 3) media = media_state::NotRecordable;
                    }
                } else if (read) {
                    // Outside the R and RW family the status does not lower the verdict, because
                    // such a disc may be overwritten in place.
                    if (status == 0) info.SetIsBlank(true);
                    info.SetIsErasable(erasable);
                }
            }
            break;
        }
        case device_state::MediaUnusable:
            if (eject_during_update) recorder().OpenTray(false);
            if (sense.key == 2 && sense.asc == 0x06) {
                media = media_state::UpsideDown;
            } else if (sense.key == 2 && sense.asc == 0x30) {
                // Indexed by the qualifier of code 30h, so 3 means a cleaning cartridge.
                // Qualifiers past the table get the general answer.
                static constexpr std::array<media_state, 4> kByAscq{
                    media_state::NotRecordable, media_state::NotRecordable, media_state::IncompatibleFormat,
                    media_state::CleaningCartridge};
                media = sense.ascq < kByAscq.size() ? kByAscq[sense.ascq] : media_state::IncompatibleMedium;
            }
            // The reason has been told; the next poll starts again with a test and so notices when
            // the disc is changed.
            state = device_state::Unknown;
            break;
        case device_state::Identified:
            sense = sense_triple::of(recorder().test_unit_ready());
            // Any sense at all sends the disc back to be identified anew, since it may no longer
            // be the same one.
            if (sense.key != 0) {
                state = device_state::Unknown;
                media = media_state::None;
            }
            break;
        case device_state::Busy: media = media_state::None; break;
        case device_state::SpinningUp:
            // The full countdown marks the first poll in this state, which sends the start command
            // once. Up to 20 tests follow, with the countdown running from 19 to 0; when the last
            // one also fails, the disc is reported as not ready.
            if (spin_up_countdown_ == kSpinUpCalls) {
                if (recorder().start_unit(true) != 0)
                    state = device_state::Error;
                else
                    --spin_up_countdown_;
            } else {
                const std::int32_t status = recorder().test_unit_ready();
                sense = sense_triple::of(status);
                if (status == 0) {
                    state = device_state::MediaReady;
                    media = media_state::Usable;
                } else if (spin_up_countdown_ == 0) {
                    state = device_state::Unknown;
                    media = media_state::NotReady;
                } else {
                    --spin_up_countdown_;
                }
            }
            break;
    }

    // Covers a disc that was identified but cannot be recorded. Going back to `Unknown` lets the
    // next poll look for its replacement.
    if (state == device_state::Identified && media != media_state::Usable && eject_during_update) {
        state = device_state::Unknown;
        recorder().OpenTray(false);
    }
    const std::string name = drive_name();
    if (info.GetDriveName() != name) info.SetDriveName(name);
    const auto word = static_cast<std::uint32_t>(sense.word());
    if (info.GetSenseCode() != word) info.SetSenseCode(word);
    if (info.GetDeviceState() != state) info.SetDeviceState(state);
    if (info.GetMediaState() != media) info.SetMediaState(media);
}

// ---- Preparing the disc

void MtFujiTarget::ask(const DidedMessage& message, std::int32_t code) {
    // A nonzero code is shown with the message as a DVD error; zero means there is no cause to
    // name.
    const AlertCause cause{code, code != 0 ? ErrorFamily::DVD : ErrorFamily::None};
    if (!DidedSimpleAlert().AskOkCancel(message, AlertKind::Warning, cause))
        QK_X::ThrowDVDErr(msg::kUserCancel);
}

// The status display is optional, so a missing one is simply passed over here and in `run_down()`.
void MtFujiTarget::clear_status_progress() {
    if (DidedStatus* const shown = status()) {
        shown->SetStartTime(0);
        shown->SetCurrentPosition(0);
        shown->SetTotalSize(0);
    }
}

void MtFujiTarget::run_down() {
    if (DidedStatus* const shown = status()) shown->RunDownStatusBar();
}

void MtFujiTarget::prepare(const ImageSizes& sizes) {
    image_size_ = static_cast<std::int64_t>(sizes.total);
    sector_size_ = static_cast<std::int32_t>(sizes.sector);
    // The block count below is a plain division, so a remainder would lose the end of the image. A
    // sector size of zero is refused before it can be a divisor.
    if (sector_size_ <= 0 || image_size_ % sector_size_ != 0) {
        std::printf("ERROR: %lldis not an integral of%d\n", static_cast<long long>(image_size_),
                    sector_size_);
        QK_X::ThrowDVDErr(msg::kImageNotWholeSectors);
    }
    finished_ = false;
    // Such sectors hold 2048 bytes of data behind 6 bytes of header. The stage takes the headers
    // off before the ring. The block count still comes out right, because both figures include
    // them: 2,054,000 / 2054 = 1000 blocks, recorded as 2,048,000 bytes.
    if (sector_size_ == 2054) {
        ask(msg::kAskRemoveSectorHeaders);
        strip_stage_ = std::make_unique<sector_strip_rt_stream>(&RealTimeTarget::get_stream(), 6, 2048, 0);
        image_stream_ = strip_stage_.get();
    }
    // The break stage sits behind the ring, so its position counts the bytes bound for the disc,
    // in blocks of 2048.
    if (adp_marking_armed_) chain_->break_stage.set_break_position(metadata_start_ * 2048);
    image_blocks_ = image_size_ / sector_size_;
    RealTimeTarget::prepare(sizes);

    retry last;
    // The count goes up only after a failure, as the header of the loop shows by leaving it out.
    // Cancelling is not a `retry`, so it leaves the loop and ends the preparation.
    for (int attempt = 1; attempt <= kAttempts;) {
        try {
            if (attempt_preparation()) return;
            // The disc was made blank: it is checked again, and that costs no attempt.
            continue;
        } catch (const retry& failed) {
            last = failed;
        }
        ++attempt;
        // The lock that the failed attempt may have set has to go before the tray can open for
        // another disc.
        set_removal(false);
        try {
            recorder().OpenTray(false);
        } catch (const QK_X&) {
        }
        // After the last failure the tray stays open and no further disc is asked for.
        if (attempt > kAttempts) break;
        ask(last.message ? *last.message : msg::kMediaErrorCorrect, last.code);
        try {
            // The result is ignored because the next attempt begins with `wait_for_disc()`, which
            // finds out for itself whether the tray closed.
            static_cast<void>(recorder().load_tray(false));
        } catch (const QK_X&) {
        }
    }
    // Five attempts failed: the build must not write over a disc that was never made usable.
    if (last.message) QK_X::ThrowDVDErr(*last.message);
    QK_X::ThrowDVDErr(msg::kMediaErrorCorrect.code,
                      DidedSimpleAlert::TextForCode(last.code, msg::kMediaErrorCorrect.text));
}

void MtFujiTarget::check_write_protection() {
    if (!features_->find(block_device::kDvdReadFeature) ||
        !features_->find(block_device::kWriteProtectFeature))
        return;
    std::array<std::uint8_t, 8> protection{};
    recorder().read_write_protection(protection);
    // Entries follow the bit order of `protection_of`: 0x04 in byte 4 picks the first message. The
    // `retry` makes `prepare()` eject the disc and show that message while it waits for another.
    static const std::array<const DidedMessage*, 4> kMessages{
        &msg::kDiscWriteProtected, &msg::kDiscPersistentlyProtected, &msg::kDiscProtectedByDrive,
        &msg::kDiscProtectedForUnknownReason};
    if (const auto* found = protection_of(protection[4], kMessages)) throw retry{*found, 0};
}

/// One attempt: true when the disc is ready, false after an erase, which calls for another look at it.
bool MtFujiTarget::attempt_preparation() {
    wait_for_disc();
    // Locked only once a disc is in and ready; `prepare()` unlocks it again when the attempt
    // fails. The features are read after the wait so that they describe this disc and not the
    // previous one.
    set_removal(true);
    features_->read_current();
    const std::uint16_t profile = current_profile();
    if (!block_device::is_recordable_profile(profile)) throw retry{&msg::kCannotRecordThisDisc, 0};

    set_status_text(msg::kReadingDiscInformation);
    check_write_protection();

    // `erasable` starts as true because only the R and RW family is asked about it. The complaint
    // about a used write-once disc can therefore arise for that family alone.
    bool not_blank = false, erasable = true, format_needed = false, restart_format = false;
    std::int64_t capacity = 0;
    const bool family = block_device::is_r_rw_family_profile(profile);
    if (family) {
        std::array<std::uint8_t, 32> disc{};
        if (recorder().try_read_disc_information(disc) != 0) {
            // When the drive does not answer, rewritable discs are taken as written and get
            // erased. Others are taken as blank for now and must still pass the track check below.
            not_blank =
                profile == kCdRw || profile == kDvdMinusRwRestricted || profile == kDvdMinusRwSequential;
        } else {
            erasable = (disc[2] & 0x10) != 0;
            if ((disc[2] & 0x03) == 3) throw retry{&msg::kCannotRecordThisDisc, 0};
            // Four bits are tested, so the state of the last session counts along with that of the
            // disc. 0x10 is an erasable blank disc; 0x11 or 0x14 is not blank.
            not_blank = (disc[2] & 0x0F) != 0;
        }
    }
    if (profile == kDvdPlusRw) {
        std::array<std::uint8_t, 32> disc{};
        recorder().read_disc_information(disc);
        not_blank = (disc[2] & 0x03) != 0;
        std::array<std::uint8_t, 512> formats{};
        capacity = recorder().read_format_capacities(formats);
        // The low two bits tell how far background formatting has come: 0 not formatted, 1 begun
        // but stopped, 2 running, 3 complete. A stopped format is taken up again instead of
        // starting over, unless one of the switch files says otherwise.
        switch (disc[7] & 0x03) {
            case 0: format_needed = true; break;
            case 1:
                format_needed = !FileUtilities::EmbeddedFileExists("unforce.format");
                restart_format = true;
                break;
            case 2: break;
            case 3: format_needed = FileUtilities::EmbeddedFileExists("force.format"); break;
        }
        if (FileUtilities::EmbeddedFileExists("format.from.start")) restart_format = false;
    }

    // A disc that claims to be blank is checked a second way, and this can still turn the verdict
    // round.
    if (!not_blank) {
        set_status_text(msg::kCheckingDiscCapacity);
        if (family) {
            std::array<std::uint8_t, 36> first{}, second{};
            try {
                // The track is read twice, and bit 6 of byte 6, which marks it blank, must be set
                // both times. An error in either read counts as not blank, which leads to an erase
                // or a refusal rather than to recording.
                recorder().read_track_information(1, 1, first);
            } catch (const QK_X&) {
                not_blank = true;
            }
            const bool read = recorder().try_read_track_information(1, 1, second) == 0;
            if (!(first[6] & 0x40) || !read) {
                not_blank = true;
            } else {
                // Bytes 16 to 19 hold the free blocks, high byte first. A blank track with no room
                // is treated like a written one.
                capacity = LoadBigEndian<std::uint32_t>(&second[16]);
                if (!(second[6] & 0x40) || capacity == 0) not_blank = true;
                // Both bits together mean a track that is blank and already reserved, so
                // `preroll()` must not reserve it again.
                if ((second[6] & 0xC0) == 0xC0) reserve_pending_ = false;
            }
        } else if (profile == kDvdPlusRw) {
            recorder().refresh_capacity();
            if (recorder().last_block() != 0) not_blank = true;
        } else if (profile == kDvdPlusR) {
            std::array<std::uint8_t, 36> track{};
            // A failed read leaves a capacity of 0, which makes `check_capacity` ask before going
            // on.
            capacity = recorder().try_read_track_information(1, 1, track) == 0
                           ? LoadBigEndian<std::uint32_t>(&track[16])
                           : 0;
        } else {
            recorder().refresh_capacity();
            if (recorder().last_block() != 0) not_blank = true;
        }
    }

    // Lets the user go on with a disc that is too small. The filter then stops at the capacity in
    // bytes: 2,000,000 blocks set the limit at 4,096,000,000. `image_blocks_` shrinks too, so that
    // the later reservation does not ask for more than the disc has.
    const auto check_capacity = [&] {
        if (capacity >= image_blocks_) return;
        CDebugLogFile::WriteLine("DiscCapacityTooSmall - block count " + std::to_string(capacity) +
                                 " image_block_count " + std::to_string(image_blocks_));
        ask(msg::kDiscCapacityTooSmall);
        chain_->filter.set_limit(capacity * 2048);
        chain_->filter.set_limit_notifier(this);
        image_blocks_ = capacity;
    };
    if (!not_blank) {
        check_capacity();
        // A blank disc is ready here unless it is a DVD+RW that still has to be formatted.
        if (!format_needed) return true;
    }

    if (!erasable) throw retry{&msg::kNotBlankDvdR, 0};
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    // The question is put only when the disc holds something, neither erasing nor formatting was
    // chosen beforehand, and no automated test is running. A refusal is no cancel: it leads to a
    // request for another disc.
    if (!info.GetEraseDisk() && !info.GetFormat() && not_blank &&
        !block_device::mt_fuji_recorder::is_automated_test() &&
        !DidedSimpleAlert().AskOkCancel(msg::kAskEraseDisc, AlertKind::Warning))
        throw retry{&msg::kInsertBlankDiscCloseTray, 0};

    if (family) {
        try {
            erase_now(supports_buffer_underrun_free(*features_));
        } catch (const std::exception&) {
            // `erase_now()` was left by an exception before it could clear its own display, so its
            // message and time estimate are taken down here.
            SetStatusMessage(std::string());
            SetTotalEstimatedTime(0);
            throw retry{&msg::kCannotEraseDisk, 0};
        }
        // Makes `prepare()` call again, and the second look has to find the disc blank before
        // anything is recorded.
        return false;
    }
    if (profile == kDvdPlusRw && format_needed) {
        set_status_text(msg::kFormattingPlusRW);
        recorder().format_unit(false, 0x82, 0x26, static_cast<std::uint32_t>(capacity),
                               restart_format ? 1 : 0);
        wait_while_busy(1000, true, 120);
    }
    // A disc that is overwritten in place must still hold the image.
    if (not_blank) {
        // A DVD+RW keeps the figure from its format capacities when there is one. Otherwise the
        // last block's address gives the size: addresses start at 0, so 999 means 1000 blocks. The
        // widening comes before the addition so that the largest address cannot wrap.
        if (profile != kDvdPlusRw || capacity == 0) {
            recorder().refresh_capacity();
            capacity = std::int64_t{recorder().last_block()} + 1;
        }
        check_capacity();
    }
    return true;
}

void MtFujiTarget::erase_now(bool buffer_underrun_free) {
    // Milliseconds, so six minutes.
    SetTotalEstimatedTime(360'000);
    // The image size shown must be saved, because `wait_while_busy()` uses the same field as the
    // scale for its progress. It is put back once the erase has succeeded.
    const std::int64_t total = status() ? status()->GetTotalSize() : 0;
    clear_status_progress();
    set_status_text(msg::kErasingDisc);
    set_write_mode(block_device::is_cd_profile(current_profile()), false, buffer_underrun_free);
    recorder().blank(1, 0, true);
    wait_while_busy(1000, true, 120);
    run_down();
    SetTotalEstimatedTime(0);
    if (status()) status()->SetTotalSize(total);
}

// Loops through its states until the disc answers as ready. It leaves early with a `retry` for a
// fault that another disc may cure, or with the exception of a cancel. `sense` is carried from one
// state to the next: `no_disc` and `wrong_disc` choose their action by what the previous state
// found.
void MtFujiTarget::wait_for_disc() {
    enum { test, no_disc, load, wrong_disc, ready, becoming_ready } state = test;
    sense_triple sense;
    while (state != ready) {
        ThrowIfCancelling();
        switch (state) {
            case test: {
                sense = sense_triple::of(recorder().test_unit_ready());
                if (sense.key == 0 || (sense.key == 6 && (sense.asc == 0x28 || sense.asc == 0x57))) {
                    state = load;
                } else if (sense.key == 2 && sense.asc == 0x3A) {
                    set_status_text(msg::kWaitingForDiscReady);
                    if (status()) status()->SetTotalSize(250);
                    state = no_disc;
                    // Gives the user about 25 seconds, 250 passes of 100 ms, to put in a disc
                    // before a dialog asks for one. Any other answer from the drive ends the wait
                    // at once and is then judged by the `test` state.
                    for (int pass = 1; pass <= 250; ++pass) {
                        SetCurrentPosition(pass);
                        ThrowIfCancelling();
                        platform::SleepMilliseconds(100);
                        sense = sense_triple::of(recorder().test_unit_ready());
                        if (!(sense.key == 2 && sense.asc == 0x3A)) {
                            state = test;
                            break;
                        }
                    }
                    if (status()) status()->SetTotalSize(0);
                } else if (sense.key == 2 && sense.asc == 0x04) {
                    // Qualifiers outside this set do not pass by waiting, so they are handed on as
                    // a full code: qualifier 2 becomes 0x20402.
                    if (!(sense.ascq == 1 || (sense.ascq >= 4 && sense.ascq <= 8)))
                        throw retry{nullptr, 0x20400 + sense.ascq};
                    state = becoming_ready;
                } else if (sense.key == 2 && (sense.asc == 0x06 || sense.asc == 0x30)) {
                    state = wrong_disc;
                } else if (!(sense.key == 6 && sense.asc == 0x29)) {
                    throw retry{nullptr, sense.word()};
                }
                break;
            }
            case no_disc:
                set_status_text(msg::kWaitingForDisc);
                if (sense.key == 2 && sense.asc == 0x3A && sense.ascq != 1) {
                    try {
                        recorder().OpenTray(false);
                    } catch (const QK_X&) {
                    }
                }
                // Cancelling here throws and so ends the wait; otherwise the tray is loaded and
                // the drive tested anew, whether or not loading worked.
                ask(msg::kInsertBlankDisc);
                set_status_text(msg::kLoadingDisc);
                try {
                    static_cast<void>(recorder().load_tray(false));
                } catch (const QK_X&) {
                }
                state = test;
                break;
            case load:
                try {
                    set_status_text(msg::kLoadingDisc);
                    // A `retry` thrown inside this block is not a `QK_X`, so it passes the handler
                    // below and goes straight to `prepare()`.
                    if (const std::int32_t status = recorder().start_unit(true); status != 0)
                        throw retry{nullptr, status};
                    std::int32_t last = 0;
                    // Starting the unit does not mean that the disc can be read yet. Up to 200
                    // tests at 100 ms allow about 20 seconds, after which the last answer becomes
                    // the reason for the failure.
                    for (int poll = 0; poll < 200; ++poll) {
                        last = recorder().test_unit_ready();
                        if (last == 0) break;
                        platform::SleepMilliseconds(100);
                    }
                    if (last != 0) throw retry{nullptr, last};
                    state = ready;
                } catch (const QK_X& error) {
                    // A drive may notice only while starting that the disc is missing or wrong.
                    // Those cases go back into the state machine and do not use up an attempt.
                    sense = sense_triple::of(error.GetValue());
                    if (sense.key == 2 && sense.asc == 0x3A)
                        state = no_disc;
                    else if (sense.key == 2 && (sense.asc == 0x06 || sense.asc == 0x30))
                        state = wrong_disc;
                    else if (sense.key == 6 && sense.asc == 0x57)
                        state = ready;
                    else
                        throw retry{nullptr, error.GetValue()};
                }
                break;
            case wrong_disc:
                set_status_text(msg::kWaitingForDiscChange);
                try {
                    recorder().OpenTray(false);
                } catch (const QK_X&) {
                }
                // Set before the question, since both kinds of wrong disc are followed by the same
                // test of what is now in the drive.
                state = test;
                if (sense.key == 2 && sense.asc == 0x06) {
                    ask(msg::kDiscUpsideDown);
                } else if (sense.key == 2 && sense.asc == 0x30) {
                    static const std::array<const DidedMessage*, 4> kByAscq{
                        &msg::kCannotRecordThisDisc, &msg::kUnrecognisedDiscFormat,
                        &msg::kUnsupportedDiscFormat, &msg::kCleaningCartridge};
                    // Tested before the table is used: qualifier 5 has no entry and leaves as
                    // 0x23005.
                    if (sense.ascq >= kByAscq.size()) throw retry{nullptr, 0x23000 + sense.ascq};
                    ask(*kByAscq[sense.ascq]);
                }
                break;
            case becoming_ready:
                set_status_text(msg::kWaitingForDiscReady);
                platform::SleepMilliseconds(1000);
                state = test;
                break;
            case ready: break;
        }
    }
}

std::int32_t MtFujiTarget::capacity_blocks() {
    // This refresh makes the profile below that of the disc now loaded, and callers also rely on
    // it for their own lookups in `features_`.
    features_->read_current();
    switch (current_profile()) {
        case kCdR:
        case kCdRw: return static_cast<std::int32_t>(recorder().cd_capacity());
        case kDvdMinusR:
        case kDvdMinusRwRestricted:
        case kDvdMinusRwSequential: {
            std::array<std::uint8_t, 36> track{};
            // A track that cannot be read gives 0 blocks. Otherwise the big-endian words at
            // offsets 16 and 28 are added, or a fixed size is used when the first of them is 0.
            if (recorder().try_read_track_information(1, 1, track) != 0) return 0;
            const std::uint32_t free = LoadBigEndian<std::uint32_t>(&track[16]);
            return free == 0 ? 2'350'000
                             : static_cast<std::int32_t>(free + LoadBigEndian<std::uint32_t>(&track[28]));
        }
        case kDvdRam: {
            recorder().refresh_capacity();
            const std::uint32_t last = recorder().last_block();
            return last == 0 ? 1'218'959 : static_cast<std::int32_t>(last);
        }
        default: return 2'298'496;
    }
}

// False means that the disc is of a kind that is not erased here and nothing was done. A failed
// erase is reported by an exception instead.
bool MtFujiTarget::erase_disc() {
    features_->read_current();
    if (!block_device::is_r_rw_family_profile(current_profile())) return false;
    erase_now(false);
    return true;
}

bool MtFujiTarget::format_disc() {
    features_->read_current();
    if (current_profile() != kDvdPlusRw) return false;
    SetTotalEstimatedTime(3'600'000);
    // Saved and restored around the format for the same reason as in `erase_now()`. The estimate
    // of 3,600,000 ms is one hour.
    const std::int64_t total = status() ? status()->GetTotalSize() : 0;
    clear_status_progress();
    std::array<std::uint8_t, 512> formats{};
    const std::uint32_t capacity = recorder().read_format_capacities(formats);
    set_status_text(msg::kFormattingPlusRW);
    recorder().format_unit(false, 0x82, 0x26, capacity, 1);
    wait_while_busy(1000, true, 120);
    run_down();
    SetTotalEstimatedTime(0);
    if (status()) status()->SetTotalSize(total);
    return true;
}

// Polls until the drive no longer answers "not ready, 04h". The test comes before the sleep, so a
// drive that has already finished costs no delay.
void MtFujiTarget::wait_while_busy(std::uint32_t interval_ms, bool show_progress,
                                   std::uint32_t estimated_seconds) {
    DidedStatus* const shown = show_progress ? status() : nullptr;
    if (shown) {
        shown->SetTotalEstimatedTime(0);
        // Matches the 16-bit progress value that the drive reports, so the value can be shown
        // without conversion.
        shown->SetTotalSize(65535);
    }
    bool reading_progress = shown != nullptr;
    std::int32_t word = 0;
    // The mask drops the qualifier, so every variant of that answer keeps the loop going: 0x20407
    // becomes 0x20400. Success (0) and other errors such as 0x23A00 end it.
    while (((word = recorder().test_unit_ready()) & ~0xFF) == 0x20400) {
        if (reading_progress) {
            std::array<std::uint8_t, 32> sense{};
            recorder().request_sense(sense);
            // The top bit says that bytes 16 and 17 hold a valid progress value; 0x80 and 0x00
            // there are 32768, about half way. The first answer without it switches the display to
            // the time estimate for the rest of the wait.
            if (sense[15] & 0x80) {
                shown->SetCurrentPosition(sense[16] << 8 | sense[17]);
            } else {
                reading_progress = false;
                shown->SetTotalEstimatedTime(std::int64_t{estimated_seconds} * 1000);
                shown->SetStartTime(0);
                shown->SetCurrentPosition(0);
                shown->SetTotalSize(0);
            }
        }
        ThrowIfCancelling();
        platform::SleepMilliseconds(interval_ms);
    }
    // The loop also ends on an error, so the last answer still has to be judged.
    recorder().check_status(word);
}

bool MtFujiTarget::has_test_write(const feature_set& features) {
    // The first of these features that the drive lists decides alone; the later ones are not
    // consulted even if its bit is clear.
    for (const std::uint16_t code : {block_device::kCdTrackAtOnceFeature, block_device::kCdMasteringFeature,
                                     block_device::kDvdMinusRWriteFeature})
        if (const auto* found = features.find(code)) return (found->data()[4] & 0x04) != 0;
    return false;
}

bool MtFujiTarget::supports_test_write() {
    // A separate set is read here, so the question can be asked without changing the `features_`
    // that a job in progress works with.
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

bool MtFujiTarget::supports_buffer_underrun_free(feature_set& features) {
    // Read again because the answer requires the feature to be current, which depends on the disc
    // in the drive.
    features.read_current();
    for (const std::uint16_t code :
         {block_device::kDvdMinusRWriteFeature, block_device::kCdTrackAtOnceFeature})
        if (const auto* found = features.find(code))
            return found->current() && (found->data()[4] & 0x40) != 0;
    return false;
}

// Reads write parameters page 05h, changes a few fields and sends it back, so that the drive's
// other settings are kept.
void MtFujiTarget::set_write_mode(bool track_at_once, bool test_write, bool buffer_underrun_free) {
    std::array<std::uint8_t, 256> mode{};
    recorder().mode_sense(0x05, mode);
    // This length does not count its own two bytes, which is why 2 is added at the end. It has to
    // be saved before the field is cleared, and the field must be zero when the page is sent.
    const std::size_t length = std::size_t{mode[0]} << 8 | mode[1];
    mode[0] = mode[1] = 0;
    // The page begins after the eight bytes of the mode header.
    std::uint8_t* const page = mode.data() + 8;
    // The low bits choose the write type, 1 for track at once and 2 for the whole session. Track
    // at once with a test write gives 0x11; a DVD with underrun protection gives 0x42.
    page[2] = static_cast<std::uint8_t>((track_at_once ? 1 : 2) | (test_write ? 0x10 : 0) |
                                        (buffer_underrun_free ? 0x40 : 0));
    page[3] &= 0x3F;
    if (track_at_once) {
        page[3] |= 0x04;
        page[4] = 8;
        page[7] = 0;
        page[8] = 0;
    }
    // Sends as many bytes as the drive delivered, but no more than the buffer holds: a length of
    // 58 sends 60.
    recorder().mode_select(std::span(mode).first(std::min(length + 2, mode.size())));
}

// ---- Recording, closing and ejecting

void MtFujiTarget::begin_cycle() {
    // The statistics belong to one transport; with another one no cycle is opened.
    if (block_device::resolve_transport_kind(0) != block_device::kPadusTransport) return;
    auto& cycle = block_device::recorder_statistics::instance();
    cycle.post_command_delay = 50;
    cycle.last_command_end = 0;
    cycle.longest_gap = 0;
    cycle.first_write = 0;
    cycle.blocks_written = 0;
    // Doubles as the mark of an open cycle, by which `end_cycle()` knows whether it has something
    // to report.
    cycle_log_ = CDebugLogFile::GetLogFP();
    if (cycle_log_) CDebugLogFile::Printf("Begin DVD Cycle\n");
}

void MtFujiTarget::end_cycle() {
    if (!cycle_log_) return;
    // Static, so it counts the discs of the whole process and not those of one target.
    static std::atomic<long> discs_written = 0;
    auto& cycle = block_device::recorder_statistics::instance();
    CDebugLogFile::Printf("End DVD Cycle\n");
    CDebugLogFile::Printf("%ld discs written", ++discs_written);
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
    // Closes the cycle, so a second call does nothing.
    cycle_log_ = nullptr;
}

// Needs a completed `prepare()`, whose sizes, block count and features it uses. The order below
// matters: the write mode is set before a track is reserved, and the reservation comes before the
// master information is written.
void MtFujiTarget::preroll(bool test_write, std::uint32_t speed) {
    RealTimeTarget::preroll(test_write, speed);
    begin_cycle();
    // Calls the base class directly, so the sizes are announced again without another round of
    // checking the disc.
    RealTimeTarget::prepare(
        {static_cast<std::uint64_t>(image_size_), 0, static_cast<std::uint32_t>(sector_size_)});
    test_write_ = test_write;
    const std::uint16_t profile = current_profile();
    const bool family = block_device::is_r_rw_family_profile(profile);
    if (family) {
        set_status_text(msg::kSettingWriteMode);
        // Refused before the drive's write mode is touched, so that a test is not turned into a
        // real recording.
        if (test_write && !has_test_write(*features_)) QK_X::ThrowDVDErr(msg::kTestWriteUnsupported);
        const bool buffer_underrun_free = supports_buffer_underrun_free(*features_);
        // CDs are written track by track; the DVD kinds of the family use the other mode.
        set_write_mode(block_device::is_cd_profile(profile), test_write, buffer_underrun_free);
    }
    const bool dvd_minus = features_->find(block_device::kDvdMinusRWriteFeature) != nullptr;
    if (dvd_minus) {
        if (dvd_r_marking()) {
            CDebugLogFile::WriteLine("Clear ADP_ID in MtFujiTarget::preroll");
            // The mark must be off when recording begins; `break_dance()` sets it when the write
            // position gets there.
            static_cast<void>(recorder().SendDVDCopyrightStuff(false, 0, 0));
            adp_id_set_ = false;
        }
        if (!FileUtilities::EmbeddedFileExists("skip_dvd_timestamp")) {
            set_status_text(msg::kSendingTimeStamp);
            const std::time_t now = static_cast<std::time_t>(platform::Now());
            std::tm utc{};
            gmtime_r(&now, &utc);
            char stamp[64];
            // Fourteen digits from year to second, in UTC. `tm_year` counts from 1900 and `tm_mon`
            // from 0, hence the additions.
            std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                          utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
            recorder().SendTimeStamp(stamp);
        }
    }
    if (block_device::is_cd_profile(profile)) {
        // Comes before the reservation below so that it is skipped for CDs. A speed of 0 asks for
        // the fastest one.
        reserve_pending_ = false;
        if (speed > 0)
            recorder().set_write_speed(speed);
        else
            recorder().set_max_speed();
    }
    if (family && reserve_pending_) {
        set_status_text(msg::kReservingRecordingZone);
        // Uses the block count that `prepare()` may have cut down to the capacity of the disc.
        // Clearing the flag keeps a second call from reserving again.
        recorder().reserve_track(static_cast<std::uint32_t>(image_blocks_));
        reserve_pending_ = false;
    }
    if (dvd_minus) write_master_info();
}

// Called by the break stage when the write position reaches the break, and used twice per disc.
// The first call sets the mark and moves the break to the end of the marked sectors; the second
// clears the mark. With a start of 16, a count of 10 and sectors of 2048 bytes, the breaks lie at
// 32,768 and 53,248.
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
        stage.set_break_position(std::int64_t{sector_size_} * adp_sector_count_ + metadata_start_ * 2048);
        adp_id_set_ = true;
    }
}

void MtFujiTarget::end_of_image() {
    // A sector size of zero means that nothing was prepared, and the test keeps it from being a
    // divisor.
    const std::int64_t gap = sector_size_ > 0 ? image_stream_->get_write_pos() % sector_size_ : 0;
    if (gap != 0) {
        // Fills up the last sector, since the drive takes whole ones: at position 5000 with
        // 2048-byte sectors the gap is 904 and 1144 zeros are added.
        const auto padding = static_cast<std::size_t>(sector_size_ - gap);
        if (!image_stream_->write_zeros(padding).moved_all(padding))
            QK_X::ThrowDVDErr(msg::kImageNotWholeSectors);
    }
    RealTimeTarget::end_of_image();
    unlock_and_unload();
    // The odd length is still an error, but it is reported only after the disc has been closed and
    // released.
    if (gap != 0) {
        std::printf("ERROR: %d byte gap at end of image\n", static_cast<int>(gap));
        QK_X::ThrowDVDErr(msg::kImageNotWholeSectors);
    }
}

void MtFujiTarget::eject_as_asked() {
    // Under Windows NT the tray is simply left shut when the user wants to keep the disc in.
    // Elsewhere it is opened in every case and closed again if the disc is to stay.
    const bool keep = sink().GetDeviceInfo().GetDontEjectOnCompletion();
    if (IsWindowsNT()) {
        if (keep || FileUtilities::EmbeddedFileExists("dont.eject.on.completion")) return;
        set_status_text(msg::kEjectingDisk);
        recorder().OpenTray(false);
        return;
    }
    set_status_text(msg::kEjectingDisk);
    recorder().OpenTray(false);
    if (keep) static_cast<void>(recorder().load_tray(false));
}

void MtFujiTarget::unlock_and_unload() {
    // `eject_disc()` or an earlier call may already have released the drive.
    if (finished_) return;
    SetCurrentPosition(0);
    if (DidedStatus* const shown = status()) {
        shown->SetTotalSize(0);
        shown->SetStartTime(0);
    }
    SetTotalEstimatedTime(780'000);

    const std::uint16_t profile = current_profile();
    // Closing is skipped when nothing was written, as a disc that is still blank would be spoilt
    // by it. Either position is enough, since one counts at the front of the ring and the other at
    // its far end.
    if (image_stream_->get_write_pos() > 0 || chain_->filter.get_write_pos() > 0) {
        set_status_text(msg::kWritingLeadout);
        // Data may still be in the drive's own buffer, and it has to be on the disc before the
        // session is closed.
        recorder().synchronize_cache(0, 0);
        if (dvd_r_marking() && adp_id_set_) static_cast<void>(recorder().SendDVDCopyrightStuff(false, 0, 0));
        bool closed = false;
        if (block_device::is_cd_profile(profile)) {
            // A test write has recorded nothing that could be closed. `closed` is set all the
            // same, which exempts CDs from the completeness check below.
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
            // Closing takes two commands here, and the drive must have finished the first before
            // it gets the second.
            recorder().close_function(1, 1, true);
            wait_while_busy(1000, true, 120);
            recorder().close_function(5, 1, true);
            wait_while_busy(1000, true, 120);
        }
        if (block_device::is_r_rw_family_profile(profile)) {
            std::array<std::uint8_t, 32> disc{};
            recorder().read_disc_information(disc);
            // No close command was sent for the DVD kinds of this family, so the disc itself has
            // to report status 2, complete. Test writes are exempt because they leave the disc as
            // it was.
            if (!test_write_ && !closed && (disc[2] & 0x03) != 2)
                QK_X::ThrowDVDErr(msg::kUnexpectedIncompleteDisc);
        }
    }
    run_down();
    SetTotalEstimatedTime(0);
    // Removal must be allowed again before the tray can open.
    set_removal(false);
    set_exclusive_access(false);
    eject_as_asked();
    SetStatusMessage(std::string());
    // Set this late so that an exception in one of the steps above leaves it false, and `abort()`
    // can still release the drive.
    finished_ = true;
    // The next disc needs a reservation of its own.
    reserve_pending_ = true;
    end_cycle();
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
    // The supply of data is stopped first, so that nothing new arrives behind the flush.
    RealTimeTarget::abort();
    // Flush and close are tried separately and their errors only noted. A drive that refuses one
    // of them must still be unlocked and released below.
    try {
        recorder().synchronize_cache(0, 0);
    } catch (const QK_X&) {
        std::printf("MtFujiTarget::abort() - Flush failed\n");
    }
    try {
        // A DVD+RW gets different close arguments here from those of a completed recording.
        recorder().close_function(current_profile() == kDvdPlusRw ? 0 : 2,
                                  current_profile() == kDvdPlusRw ? 0 : 1, true);
        wait_while_busy(1000, true, 120);
    } catch (const QK_X&) {
        std::printf("MtFujiTarget::abort() - Close failed\n");
    }
    set_removal(false);
    set_exclusive_access(false);
    try {
        eject_as_asked();
    } catch (const QK_X&) {
    }
    SetTotalEstimatedTime(0);
    StopStatusThread();
}

bool MtFujiTarget::eject_disc() {
    set_removal(false);
    // Makes a later `unlock_and_unload()` or `abort()` return at once. The answer is true even
    // when the drive refused to open.
    finished_ = true;
    try {
        recorder().OpenTray(false);
    } catch (const QK_X&) {
    }
    return true;
}
