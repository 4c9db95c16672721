// What the drive panel shows of a recorder: each call of `MtFujiTarget::update_target_info` moves the
// drive state by one step, and identifies the disc once the drive is ready.

#include <array>

#include "devices/commands/status_words.h"
#include "devices/mmc/disc_answers.h"
#include "devices/mmc/sense_conditions.h"
#include "devices/recorder/write_protection.h"
#include "feedback/debug_log_file.h"
#include "model/image/device_info.h"
#include "output/targets/recorder/mt_fuji_target.h"
#include "storage/files/file_utilities.h"

using block_device::feature_set;
using block_device::is;
using block_device::is_on_its_way;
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
using block_device::protection_of;
using block_device::sense_condition;
using block_device::sense_triple;
namespace sense_key = block_device::sense_key;
using Image::device_state;
using Image::media_state;

namespace {

// Calls of the panel that a spinning-up drive gets to become ready.
constexpr int kSpinUpCalls = 20;

// What a drive that has not shown a disc yet becomes, by the sense of TEST UNIT READY: the first row that
// fits, and otherwise `device_state::Error`.
struct waiting_row {
    bool (*fits)(sense_triple sense);
    device_state next;
};

// The order counts: the row for a drive on its way must stand before the plain not-ready row,
// which would otherwise match first and hide BecomingReady. Both that plain row and a power-on or
// reset give Unknown, from which the next call tests the drive again.
constexpr waiting_row kWaitingRows[] = {
    {[](sense_triple sense) {
         return sense.key == sense_key::kNoSense || is(sense, sense_condition::kReadyChange);
     },
     device_state::SpinningUp},
    {[](sense_triple sense) { return is(sense, sense_condition::kMediumNotPresent); }, device_state::NoMedia},
    {[](sense_triple sense) { return is(sense, sense_condition::kNotReady) && is_on_its_way(sense); },
     device_state::BecomingReady},
    {[](sense_triple sense) { return is(sense, sense_condition::kNotReady); }, device_state::Unknown},
    {[](sense_triple sense) {
         return is(sense, sense_condition::kNoReferencePosition) ||
                is(sense, sense_condition::kIncompatibleMedium);
     },
     device_state::MediaUnusable},
    {[](sense_triple sense) { return is(sense, sense_condition::kPowerOnOrReset); }, device_state::Unknown},
};

device_state waiting_state_of(sense_triple sense) {
    for (const waiting_row& row : kWaitingRows) {
        if (row.fits(sense)) return row.next;
    }
    return device_state::Error;
}

// Names the disc for the panel. A DVD-R is DVD_R_General only if it is usable and marking is off;
// with marking on, or in another media state, it is DVD_R. The caller must therefore have settled
// both values first.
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

// Why a drive cannot use its disc, from the sense that made the disc unusable; `media` if the sense says
// nothing.
media_state unusable_media_state(sense_triple sense, media_state media) {
    // The sense was stored in the device info by an earlier call, the one that moved the drive to
    // MediaUnusable.
    switch (block_device::condition_of(sense)) {
        case sense_condition::kNoReferencePosition: return media_state::UpsideDown;
        case sense_condition::kIncompatibleMediumInstalled:
        case sense_condition::kUnknownFormat: return media_state::NotRecordable;
        case sense_condition::kIncompatibleFormat: return media_state::IncompatibleFormat;
        case sense_condition::kCleaningCartridge: return media_state::CleaningCartridge;
        case sense_condition::kIncompatibleMedium: return media_state::IncompatibleMedium;
        default: return media;
    }
}

}  // namespace

// One call of the panel: what the drive showed before, and what it shows now.
struct MtFujiTarget::panel_reading {
    // Refers to the local of update_target_info, so a reading must not outlive that call.
    const Image::DeviceInfo& info;
    // A working copy: the steps change it freely, and update_target_info stores the result at its
    // end.
    device_state state;
    media_state media;
    sense_triple sense;
    bool eject;
};

// The drive state lives in the device info between calls, and the spin-up count in the target. For
// a disc that is quickly ready, one call finds it and sets SpinningUp, the second starts the unit,
// the third sees it ready and sets MediaReady, and the fourth identifies it. No call waits for the
// next state.
void MtFujiTarget::update_target_info() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    panel_reading reading{info, info.GetDeviceState(), info.GetMediaState(),
                          sense_triple::of(static_cast<std::int32_t>(info.GetSenseCode())),
                          info.GetEjectDuringUpdate()};
    info.SetSupportsDVDR(block_device::lists_dvd_r_profile(recorder()));
    info.SetSupportsCDR(block_device::lists_cd_profile(recorder()));
    finished_ = false;

    switch (reading.state) {
        case device_state::Unknown:
        case device_state::Error:
        case device_state::NoMedia:
        case device_state::BecomingReady: await_disc(reading); break;
        case device_state::MediaReady: identify_disc(reading); break;
        case device_state::MediaUnusable:
            if (reading.eject) recorder().OpenTray(false);
            reading.media = unusable_media_state(reading.sense, reading.media);
            // The reason is shown with this call, and the next one tests the drive afresh, so a
            // changed disc is noticed.
            reading.state = device_state::Unknown;
            break;
        case device_state::Identified:
            reading.sense = sense_triple::of(recorder().test_unit_ready());
            // An identified disc is only watched: any sense at all, such as that of a removed
            // disc, discards what was known and starts over.
            if (reading.sense.key != sense_key::kNoSense) {
                reading.state = device_state::Unknown;
                reading.media = media_state::None;
            }
            break;
        // The state itself stays Busy, as no step here leads out of it.
        case device_state::Busy: reading.media = media_state::None; break;
        case device_state::SpinningUp: spin_up(reading); break;
    }

    // Applies to a disc just identified as well as to one known from before. The media state is
    // kept, so the panel can still show why the disc was turned away.
    if (reading.state == device_state::Identified && reading.media != media_state::Usable && reading.eject) {
        reading.state = device_state::Unknown;
        recorder().OpenTray(false);
    }
    // These values are stored after the drive commands above. If one of those throws, the old
    // drive state stands and the next call repeats the step.
    const std::string name = drive_name();
    if (info.GetDriveName() != name) info.SetDriveName(name);
    const auto word = static_cast<std::uint32_t>(reading.sense.word());
    if (info.GetSenseCode() != word) info.SetSenseCode(word);
    if (info.GetDeviceState() != reading.state) info.SetDeviceState(reading.state);
    if (info.GetMediaState() != reading.media) info.SetMediaState(reading.media);
}

void MtFujiTarget::await_disc(panel_reading& reading) {
    reading.sense = sense_triple::of(recorder().test_unit_ready());
    const device_state next = waiting_state_of(reading.sense);
    // The full count also tells spin_up that the start command has not been sent yet, so it has to
    // be set on each entry into SpinningUp.
    if (next == device_state::SpinningUp) spin_up_countdown_ = kSpinUpCalls;
    // The tray opens once, when the drive first finds it empty.
    if (next == device_state::NoMedia && reading.state != device_state::NoMedia && reading.eject)
        recorder().OpenTray(false);
    reading.state = next;
}

// Does one step for each call of the panel. At 20 it sends the start command and goes to 19; the
// tests then run from 19 down to 0, which gives the drive 20 chances to answer ready. A failed
// test at 0 returns the state to Unknown.
void MtFujiTarget::spin_up(panel_reading& reading) {
    if (spin_up_countdown_ == kSpinUpCalls) {
        if (recorder().start_unit(true) != 0)
            reading.state = device_state::Error;
        else
            --spin_up_countdown_;
        return;
    }
    // Tested before the count is looked at, so a drive that becomes ready on its last chance is
    // still accepted.
    const std::int32_t status = recorder().test_unit_ready();
    reading.sense = sense_triple::of(status);
    if (status == 0) {
        reading.state = device_state::MediaReady;
        reading.media = media_state::Usable;
    } else if (spin_up_countdown_ == 0) {
        reading.state = device_state::Unknown;
        reading.media = media_state::NotReady;
    } else {
        --spin_up_countdown_;
    }
}

// Fills the device info for a disc that has become ready. The media state starts as Usable, and
// the checks that follow, read_disc_state last, replace it where they find a reason.
void MtFujiTarget::identify_disc(panel_reading& reading) {
    const Image::DeviceInfo& info = reading.info;
    reading.state = device_state::Identified;
    reading.media = media_state::Usable;
    feature_set now(recorder());
    now.read_current();
    const bool testable = has_test_write(now);
    info.SetHasTestMode(testable);
    // A test run chosen earlier is withdrawn when the drive cannot do one with this disc.
    if (!testable && info.GetInTest() != Image::testOptions::NoTest)
        info.SetInTest(Image::testOptions::NoTest);

    const std::uint16_t profile = now.current_profile();
    if (!block_device::is_recordable_profile(profile)) reading.media = media_state::NotRecordable;
    if (block_device::is_dvd_minus_r_profile(profile) && adp_marking_armed_) {
        CDebugLogFile::WriteLine("Clear ADP_ID in MtFujiTarget::update_target_info");
        const std::int32_t answer = recorder().SendDVDCopyrightStuff(false, 0, 0);
        adp_id_set_ = false;
        // A drive that rejects the command for a field in it does not get marking. Since media_of
        // reads the flag further down, a usable DVD-R is then listed as DVD_R_General.
        if (is(answer, sense_condition::kInvalidFieldInCdb)) adp_marking_armed_ = false;
        if (is(answer, sense_condition::kCannotWriteIncompatibleFormat))
            reading.media = media_state::NotRecordable;
    }
    const bool formattable = is_formattable(now);
    info.SetIsFormattable(formattable);
    // Withdraws a choice that this disc cannot follow. make_writable takes a chosen format as
    // consent and skips its question about erasing, so a stale choice must not remain.
    if (!formattable) info.SetFormat(false);

    CDebugLogFile::WriteNamedValue("Media identified as type", profile);
    const auto kind = media_of(profile, adp_marking_armed_, reading.media);
    if (info.GetMedia() != kind) info.SetMedia(kind);
    info.SetSupportsEditOnDisk(kind == block_device::targetMedia::DVD_PlusRW ||
                               FileUtilities::EmbeddedFileExists("test_edit_on_disk"));
    // capacity_blocks also reads the current features into features_, which read_disc_state
    // consults below, so the call must stay ahead of it.
    sink().SetCapacity(static_cast<std::uint64_t>(capacity_blocks()));
    // Speeds are asked of the drive only while the list is empty. If it is still empty afterwards,
    // a speed of 4 is set.
    if (info.GetSupportedSpeeds().Empty()) {
        recorder().discover_write_speeds();
        copy_speeds_in();
        if (info.GetSupportedSpeeds().Empty()) info.SetSpeed(4);
    }
    read_disc_state(reading, profile, kind);
}

void MtFujiTarget::read_disc_state(panel_reading& reading, std::uint16_t profile,
                                   block_device::targetMedia kind) {
    const Image::DeviceInfo& info = reading.info;
    if (features_->find(block_device::kDvdReadFeature) &&
        features_->find(block_device::kWriteProtectFeature)) {
        std::array<std::uint8_t, 8> protection{};
        recorder().read_write_protection(protection);
        // Follows the same positions as the messages in check_write_protection, with states for
        // the panel in place of texts.
        static constexpr std::array<media_state, 4> kStates{
            media_state::ProtectedByCartridge, media_state::ProtectedPersistently,
            media_state::ProtectedUntilPowerDown, media_state::WriteProtected};
        // Null means that no protection was found, and the media state then stays as identify_disc
        // left it.
        if (const media_state* found = protection_of(protection[4], kStates)) reading.media = *found;
        return;
    }
    std::array<std::uint8_t, 32> disc{};
    const bool read = recorder().try_read_disc_information(disc) == 0;
    const auto answer = block_device::disc_information::of(disc);
    using status = block_device::disc_information::disc_status;
    // For these profiles the answer sets the blank and erasable marks but does not touch the media
    // state.
    if (!block_device::is_r_rw_family_profile(profile)) {
        if (read) {
            if (answer.status == status::kEmpty) info.SetIsBlank(true);
            info.SetIsErasable(answer.erasable);
        }
        return;
    }
    if (!read) {
        // Without an answer only a DVD-RW is known to be erasable.
        const bool erasable = kind == block_device::targetMedia::DVD_RW;
        info.SetIsBlank(false);
        info.SetIsErasable(erasable);
        // A disc that can be erased stays usable even if it may hold data; one that cannot is
        // taken as recorded.
        reading.media = erasable ? media_state::Usable : media_state::Recorded;
        return;
    }
    if (info.GetIsErasable() != answer.erasable) info.SetIsErasable(answer.erasable);
    if (answer.status == status::kEmpty) info.SetIsBlank(true);
    // A CD-RW with data is thus Usable and a CD-R with data Recorded, even if its last session is
    // still open. With eject on, update_target_info then opens the tray for the CD-R.
    if (answer.status == status::kIncomplete || answer.status == status::kComplete)
        reading.media = answer.erasable ? media_state::Usable : media_state::Recorded;
    // Agrees with survey_contents, which refuses a disc of this status when a build begins.
    if (answer.status == status::kOther) reading.media = media_state::NotRecordable;
}
