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

void MtFujiTarget::update_target_info() {
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    auto state = info.GetDeviceState();
    auto media = info.GetMediaState();
    sense_triple sense = sense_triple::of(static_cast<std::int32_t>(info.GetSenseCode()));
    info.SetSupportsDVDR(block_device::lists_dvd_r_profile(recorder()));
    info.SetSupportsCDR(block_device::lists_cd_profile(recorder()));
    finished_ = false;
    const bool eject_during_update = info.GetEjectDuringUpdate();

    switch (state) {
        case device_state::Unknown:
        case device_state::Error:
        case device_state::NoMedia:
        case device_state::BecomingReady: {
            sense = sense_triple::of(recorder().test_unit_ready());
            if (sense.key == sense_key::kNoSense || is(sense, sense_condition::kReadyChange)) {
                spin_up_countdown_ = kSpinUpCalls;
                state = device_state::SpinningUp;
            } else if (is(sense, sense_condition::kMediumNotPresent)) {
                if (state != device_state::NoMedia) {
                    state = device_state::NoMedia;
                    if (eject_during_update) recorder().OpenTray(false);
                }
            } else if (is(sense, sense_condition::kNotReady)) {
                state = is_on_its_way(sense) ? device_state::BecomingReady : device_state::Unknown;
            } else if (is(sense, sense_condition::kNoReferencePosition) ||
                       is(sense, sense_condition::kIncompatibleMedium)) {
                state = device_state::MediaUnusable;
            } else {
                state =
                    is(sense, sense_condition::kPowerOnOrReset) ? device_state::Unknown : device_state::Error;
            }
            break;
        }
        case device_state::MediaReady: {
            state = device_state::Identified;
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
                const std::int32_t answer = recorder().SendDVDCopyrightStuff(false, 0, 0);
                adp_id_set_ = false;
                if (is(answer, sense_condition::kInvalidFieldInCdb)) adp_marking_armed_ = false;
                if (is(answer, sense_condition::kCannotWriteIncompatibleFormat))
                    media = media_state::NotRecordable;
            }
            const bool formattable = is_formattable(now);
            info.SetIsFormattable(formattable);
            if (!formattable) info.SetFormat(false);

            CDebugLogFile::WriteNamedValue("Media identified as type", profile);
            const auto kind = media_of(profile, adp_marking_armed_, media);
            if (info.GetMedia() != kind) info.SetMedia(kind);
            info.SetSupportsEditOnDisk(kind == block_device::targetMedia::DVD_PlusRW ||
                                       FileUtilities::EmbeddedFileExists("test_edit_on_disk"));
            sink().SetCapacity(static_cast<std::uint64_t>(capacity_blocks()));
            if (info.GetSupportedSpeeds().Empty()) {
                recorder().discover_write_speeds();
                copy_speeds_in();
                if (info.GetSupportedSpeeds().Empty()) info.SetSpeed(4);
            }

            if (features_->find(block_device::kDvdReadFeature) &&
                features_->find(block_device::kWriteProtectFeature)) {
                std::array<std::uint8_t, 8> protection{};
                recorder().read_write_protection(protection);
                static constexpr std::array<media_state, 4> kStates{
                    media_state::ProtectedByCartridge, media_state::ProtectedPersistently,
                    media_state::ProtectedUntilPowerDown, media_state::WriteProtected};
                if (const media_state* found = protection_of(protection[4], kStates)) media = *found;
            } else {
                std::array<std::uint8_t, 32> disc{};
                const bool read = recorder().try_read_disc_information(disc) == 0;
                const auto answer = block_device::disc_information::of(disc);
                bool erasable = answer.erasable;
                using status = block_device::disc_information::disc_status;
                if (block_device::is_r_rw_family_profile(profile)) {
                    if (!read) {
                        // Without an answer only a DVD-RW is known to be erasable.
                        erasable = kind == block_device::targetMedia::DVD_RW;
                        info.SetIsBlank(false);
                        info.SetIsErasable(erasable);
                        media = erasable ? media_state::Usable : media_state::Recorded;
                    } else {
                        if (info.GetIsErasable() != erasable) info.SetIsErasable(erasable);
                        if (answer.status == status::kEmpty) info.SetIsBlank(true);
                        if (answer.status == status::kIncomplete || answer.status == status::kComplete)
                            media = erasable ? media_state::Usable : media_state::Recorded;
                        if (answer.status == status::kOther) media = media_state::NotRecordable;
                    }
                } else if (read) {
                    if (answer.status == status::kEmpty) info.SetIsBlank(true);
                    info.SetIsErasable(erasable);
                }
            }
            break;
        }
        case device_state::MediaUnusable:
            if (eject_during_update) recorder().OpenTray(false);
            media = unusable_media_state(sense, media);
            state = device_state::Unknown;
            break;
        case device_state::Identified:
            sense = sense_triple::of(recorder().test_unit_ready());
            if (sense.key != sense_key::kNoSense) {
                state = device_state::Unknown;
                media = media_state::None;
            }
            break;
        case device_state::Busy: media = media_state::None; break;
        case device_state::SpinningUp:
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
