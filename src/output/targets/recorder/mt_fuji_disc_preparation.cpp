// Making the disc in a recorder usable for an image: waiting for it, checking what it holds, and erasing,
// formatting or asking for another disc, in up to five attempts.

#include <array>
#include <cstdio>
#include <string>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "core/errors/trace.h"
#include "core/util/byte_order.h"
#include "core/util/sector.h"
#include "devices/commands/status_words.h"
#include "devices/mmc/disc_answers.h"
#include "devices/mmc/sense_conditions.h"
#include "devices/recorder/write_protection.h"
#include "feedback/alert.h"
#include "feedback/debug_log_file.h"
#include "feedback/dided_status.h"
#include "model/image/device_info.h"
#include "output/targets/recorder/mt_fuji_output_chain.h"
#include "output/targets/recorder/mt_fuji_target.h"
#include "platform/clock.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/sector_rt_stream.h"

using block_device::disc_information;
using block_device::is;
using block_device::track_information;
using disc_status = block_device::disc_information::disc_status;
using block_device::is_on_its_way;
using block_device::kCdR;
using block_device::kCdRw;
using block_device::kDvdMinusR;
using block_device::kDvdMinusRwRestricted;
using block_device::kDvdMinusRwSequential;
using block_device::kDvdPlusR;
using block_device::kDvdPlusRw;
using block_device::kDvdRam;
using block_device::protection_of;
using block_device::sense_condition;
using block_device::sense_triple;
namespace sense_key = block_device::sense_key;

namespace {

// The attempts of `prepare` at a usable disc before the build gives up on it.
constexpr int kAttempts = 5;

// A disc that the drive holds but cannot use: upside down, or of a kind it does not take.
bool is_wrong_disc(sense_triple sense) {
    return is(sense, sense_condition::kNoReferencePosition) ||
           is(sense, sense_condition::kIncompatibleMedium);
}

}  // namespace

// Returns only after OK. Cancel throws kUserCancel, and since that is no retry, the loop in
// prepare does not catch it and the preparation ends. A code of 0 means that no drive error stands
// behind the question, so the alert gets no error family.
void MtFujiTarget::ask(const DidedMessage& message, std::int32_t code) {
    const AlertCause cause{code, code != 0 ? ErrorFamily::DVD : ErrorFamily::None};
    if (!DidedSimpleAlert().AskOkCancel(message, AlertKind::Warning, cause))
        QK_X::ThrowDVDErr(msg::kUserCancel);
}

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

// Sets up the stages for the image first and then tries for a disc. attempt_preparation returns
// true to end the loop and false after an erase, and throws retry for what another disc may cure;
// exceptions of other types leave at once. The block count has to be known before the loop,
// because fit_image_to compares the disc with it.
void MtFujiTarget::prepare(const ImageSizes& sizes) {
    image_size_ = static_cast<std::int64_t>(sizes.total);
    sector_size_ = static_cast<std::int32_t>(sizes.sector);
    // The test for zero or less comes first, since a remainder by zero is undefined. An image of
    // 4096 bytes in sectors of 2048 passes as 2 blocks; one of 5000 bytes leaves 904 over and is
    // refused.
    if (sector_size_ <= 0 || image_size_ % sector_size_ != 0) {
        DebugPrintf("ERROR: %lld is not an integral of %d\n", static_cast<long long>(image_size_),
                    sector_size_);
        QK_X::ThrowDVDErr(msg::kImageNotWholeSectors);
    }
    finished_ = false;
    if (sector_size_ == 2054) {
        ask(msg::kAskRemoveSectorHeaders);
        strip_stage_ =
            std::make_unique<sector_strip_rt_stream>(&RealTimeTarget::get_stream(), 6, kSectorSize, 0);
        // A borrowed pointer: strip_stage_ owns the stage and must outlive every write that goes
        // through it.
        image_stream_ = strip_stage_.get();
    }
    if (adp_marking_armed_) chain_->break_stage.set_break_position(metadata_start_ * kSectorSize);
    // Counted in sectors as they arrive, headers included: 2,054,000 bytes at 2054 each make 1000
    // blocks, the number that is later compared with the free blocks of the disc.
    image_blocks_ = image_size_ / sector_size_;
    RealTimeTarget::prepare(sizes);

    retry last;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        try {
            if (attempt_preparation()) return;
            // The disc was erased: the next attempt looks at it again, with no question in between. A disc
            // that an erase leaves as it was uses up the attempts so, and is not erased for ever.
            last = retry{&msg::kCannotEraseDisk, 0};
            continue;
        } catch (const retry& failed) {
            last = failed;
        }
        // Undoes the set_removal(true) of the attempt before the tray is told to open.
        set_removal(false);
        open_tray_if_it_opens();
        // The fifth failure skips the question, as no further attempt would look at a disc put in
        // now. The reason stays in last for the throw below.
        if (attempt == kAttempts) break;
        ask(last.message ? *last.message : msg::kMediaErrorCorrect, last.code);
        close_tray_if_it_closes();
    }
    // Five attempts failed: the build must not write over a disc that was never made usable.
    if (last.message) QK_X::ThrowDVDErr(*last.message);
    // A retry without a message carries a drive status in its code, and the text is looked up from
    // that. The error thrown still has the code of kMediaErrorCorrect.
    QK_X::ThrowDVDErr(msg::kMediaErrorCorrect.code,
                      DidedSimpleAlert::TextForCode(last.code, msg::kMediaErrorCorrect.text));
}

// A drive without a motorised tray, or a slot, refuses to open or close it. The user is asked to change the
// disc all the same, and the next look at the drive says what it holds.
void MtFujiTarget::open_tray_if_it_opens() {
    try {
        recorder().OpenTray(false);
    } catch (const QK_X&) {
    }
}

void MtFujiTarget::close_tray_if_it_closes() {
    try {
        static_cast<void>(recorder().load_tray(false));
    } catch (const QK_X&) {
    }
}

// Throws retry for a protected disc before anything is surveyed or erased. A drive that lacks
// either feature is not asked.
void MtFujiTarget::check_write_protection() {
    if (!features_->find(block_device::kDvdReadFeature) ||
        !features_->find(block_device::kWriteProtectFeature))
        return;
    std::array<std::uint8_t, 8> protection{};
    recorder().read_write_protection(protection);
    // protection_of picks from this table by position, and kStates in the drive panel has the
    // matching reasons in its own table. Changing the order here would give the user the wrong
    // reason.
    static const std::array<const DidedMessage*, 4> kMessages{
        &msg::kDiscWriteProtected, &msg::kDiscPersistentlyProtected, &msg::kDiscProtectedByDrive,
        &msg::kDiscProtectedForUnknownReason};
    if (const auto* found = protection_of(protection[4], kMessages)) throw retry{*found, 0};
}

/// What an attempt finds of the disc in the drive.
struct MtFujiTarget::disc_survey {
    std::uint16_t profile = 0;
    bool family = false;  ///< CD-R, CD-RW, DVD-R or DVD-RW, which say in their disc information if blank.
    // Once survey_contents has set this, nothing lowers it again; a set flag sends the disc to
    // make_writable.
    bool not_blank = false;
    // Starts as true, so that a disc is refused only on evidence: the answer for a disc of the
    // family, or a DVD+R found to hold data.
    bool erasable = true;
    // Raised for a DVD+RW alone, and enough by itself to send a blank disc on to make_writable.
    bool format_needed = false;
    bool restart_format = false;
    std::int64_t capacity = 0;  ///< Blocks free for the image.
};

/// One attempt: true when the disc is ready, false after an erase, which calls for another look at it.
bool MtFujiTarget::attempt_preparation() {
    wait_for_disc();
    set_removal(true);
    // Has to follow the wait, because the current profile depends on the disc now in the drive,
    // and the checks below go by that profile.
    features_->read_current();
    disc_survey disc;
    disc.profile = current_profile();
    if (!block_device::is_recordable_profile(disc.profile)) throw retry{&msg::kCannotRecordThisDisc, 0};

    set_status_text(msg::kReadingDiscInformation);
    check_write_protection();
    disc.family = block_device::is_r_rw_family_profile(disc.profile);
    survey_contents(disc);
    if (!disc.not_blank) {
        set_status_text(msg::kCheckingDiscCapacity);
        survey_free_space(disc);
    }
    // Tested again because survey_free_space can find data that the disc information did not show.
    // A blank disc is measured against the image here, one with data in make_writable, so the user
    // is asked about a short disc at most once in an attempt.
    if (!disc.not_blank) {
        fit_image_to(disc.capacity);
        if (!disc.format_needed) return true;
    }
    return make_writable(disc);
}

// Fills in what can be told without looking at tracks. Profiles with no branch here, such as
// DVD-RAM, leave with the defaults and are judged by survey_free_space.
void MtFujiTarget::survey_contents(disc_survey& disc) {
    const std::uint16_t profile = disc.profile;
    if (disc.family) {
        std::array<std::uint8_t, 32> information{};
        if (recorder().try_read_disc_information(information) != 0) {
            // With no answer, a rewritable disc counts as written, so it is erased and looked at
            // again. A CD-R or DVD-R counts as blank for now, and its first track decides in
            // survey_free_space.
            disc.not_blank =
                profile == kCdRw || profile == kDvdMinusRwRestricted || profile == kDvdMinusRwSequential;
        } else {
            const auto answer = disc_information::of(information);
            disc.erasable = answer.erasable;
            if (answer.status == disc_status::kOther) throw retry{&msg::kCannotRecordThisDisc, 0};
            // An empty disc status is not enough: a disc whose last session is not empty still
            // counts as written.
            disc.not_blank = answer.status != disc_status::kEmpty ||
                             answer.last_session != disc_information::session_state::kEmpty;
        }
    }
    if (profile == kDvdPlusRw) {
        std::array<std::uint8_t, 32> information{};
        recorder().read_disc_information(information);
        const auto answer = disc_information::of(information);
        disc.not_blank = answer.status != disc_status::kEmpty;
        std::array<std::uint8_t, 512> formats{};
        disc.capacity = recorder().read_format_capacities(formats);
        // With none of the named files embedded, a value of 1 sets both flags and make_writable
        // ends its format_unit call with 1, while a value of 0 ends it with 0. A value of 2 leaves
        // the disc unformatted by this build, and 3 does too unless force.format is there.
        switch (answer.background_format) {
            case 0: disc.format_needed = true; break;
            case 1:
                disc.format_needed = !FileUtilities::EmbeddedFileExists("unforce.format");
                disc.restart_format = true;
                break;
            case 2: break;
            case 3: disc.format_needed = FileUtilities::EmbeddedFileExists("force.format"); break;
        }
        // Stands after the switch so that it can override case 1. Whether a format is needed stays
        // as found; only the restart is dropped.
        if (FileUtilities::EmbeddedFileExists("format.from.start")) disc.restart_format = false;
    }
    // A DVD+R that holds data has only the rest of its blocks free, which is no reason to call it small: it
    // cannot be erased, and is refused as not blank.
    if (profile == kDvdPlusR) {
        std::array<std::uint8_t, 32> information{};
        // In the MMC answer these four bits hold the disc status and the state of the last
        // session, so they are zero only when both are empty.
        if (recorder().try_read_disc_information(information) == 0 && (information[2] & 0x0F) != 0) {
            disc.not_blank = true;
            disc.erasable = false;
        }
    }
}

// Runs for a disc that still passes as blank. It finds the free blocks that survey_contents did
// not supply, and raises not_blank where the disc turns out to hold data.
void MtFujiTarget::survey_free_space(disc_survey& disc) {
    if (disc.family) {
        std::array<std::uint8_t, 36> first{}, second{};
        try {
            recorder().read_track_information(1, 1, first);
        } catch (const QK_X&) {
            // This verdict stands whatever the second read says, since the code below can raise
            // the flag but not lower it.
            disc.not_blank = true;
        }
        const bool read = recorder().try_read_track_information(1, 1, second) == 0;
        const auto track = track_information::of(second);
        if (!track_information::of(first).blank || !read) {
            disc.not_blank = true;
        } else {
            disc.capacity = track.free_blocks;
            // A blank track without a single free block cannot take an image, so it is handled
            // like a written one.
            if (!track.blank || disc.capacity == 0) disc.not_blank = true;
            if (track.reserved && track.blank) reserve_pending_ = false;
        }
    } else if (disc.profile == kDvdPlusR) {
        std::array<std::uint8_t, 36> track{};
        disc.capacity = recorder().try_read_track_information(1, 1, track) == 0
                            ? track_information::of(track).free_blocks
                            : 0;
    } else {
        // A DVD+RW, a DVD-RAM and the rest hold data where their last block is not the first.
        recorder().refresh_capacity();
        if (recorder().last_block() != 0) disc.not_blank = true;
    }
}

// Cuts the image to the disc if the user agrees. With 1200 blocks of image and 1000 free, the
// filter is limited to 1000 times kSectorSize bytes and image_blocks_ becomes 1000. Cancel throws
// inside ask, before either has changed.
void MtFujiTarget::fit_image_to(std::int64_t capacity) {
    if (capacity >= image_blocks_) return;
    CDebugLogFile::WriteLine("DiscCapacityTooSmall - block count " + std::to_string(capacity) +
                             " image_block_count " + std::to_string(image_blocks_));
    ask(msg::kDiscCapacityTooSmall);
    chain_->filter.set_limit(capacity * kSectorSize);
    chain_->filter.set_limit_notifier(this);
    image_blocks_ = capacity;
}

// Takes a disc that holds data or needs a format, and refuses it, erases it or readies it for
// overwriting in place. Only the erase returns false, because the survey no longer describes the
// disc after it.
bool MtFujiTarget::make_writable(disc_survey& disc) {
    if (!disc.erasable) throw retry{&msg::kNotBlankDvdR, 0};
    const Image::DeviceInfo info = sink().GetDeviceInfo();
    // The alert is the last operand, so it appears only if neither erase nor format was chosen
    // beforehand, the disc holds data and the build is not automated. A refusal travels as retry,
    // and prepare then opens the tray and asks for another disc.
    if (!info.GetEraseDisk() && !info.GetFormat() && disc.not_blank && !schedule().automated &&
        !DidedSimpleAlert().AskOkCancel(msg::kAskEraseDisc, AlertKind::Warning))
        throw retry{&msg::kInsertBlankDiscCloseTray, 0};

    if (disc.family) {
        try {
            erase_now(supports_buffer_underrun_free(*features_));
        } catch (const std::exception&) {
            SetStatusMessage(std::string());
            // The exception skipped the end of erase_now, where the estimate is otherwise cleared.
            SetTotalEstimatedTime(0);
            throw retry{&msg::kCannotEraseDisk, 0};
        }
        return false;
    }
    if (disc.profile == kDvdPlusRw && disc.format_needed) {
        set_status_text(msg::kFormattingPlusRW);
        recorder().format_unit(false, 0x82, 0x26, static_cast<std::uint32_t>(disc.capacity),
                               disc.restart_format ? 1 : 0);
        wait_while_busy(1000, true, 120);
    }
    // A disc that is overwritten in place must still hold the image.
    if (disc.not_blank) {
        // A DVD+RW keeps the capacity read with its formats. For other discs it comes from the
        // last block, which is numbered from 0: a last block of 999 makes 1000 blocks.
        if (disc.profile != kDvdPlusRw || disc.capacity == 0) {
            recorder().refresh_capacity();
            disc.capacity = std::int64_t{recorder().last_block()} + 1;
        }
        fit_image_to(disc.capacity);
    }
    return true;
}

// Returns once the drive is no longer busy, so that the caller can look at the disc again
// directly. Both callers check beforehand that the profile belongs to the R/RW family.
void MtFujiTarget::erase_now(bool buffer_underrun_free) {
    SetTotalEstimatedTime(360'000);
    // Kept aside because clear_status_progress and wait_while_busy both overwrite the total, which
    // is put back at the end.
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

/// Where the wait for a usable disc stands, and the last sense that the drive gave.
struct MtFujiTarget::disc_wait {
    // An empty drive that is given a disc after the question goes through test, no_disc, test,
    // load and ready. Only load_disc sets ready, so no disc is accepted without a start command.
    enum step { test, no_disc, load, wrong_disc, ready, becoming_ready } state = test;
    // Carried from state to state: ask_for_disc and ask_for_other_disc choose what they do by it.
    sense_triple sense;
};

void MtFujiTarget::wait_for_disc() {
    disc_wait wait;
    while (wait.state != disc_wait::ready) {
        // Checked on every turn, because a drive that keeps answering that it is becoming ready
        // would otherwise hold the build in this loop.
        ThrowIfCancelling();
        switch (wait.state) {
            case disc_wait::test: test_for_disc(wait); break;
            case disc_wait::no_disc: ask_for_disc(wait); break;
            case disc_wait::load: load_disc(wait); break;
            case disc_wait::wrong_disc: ask_for_other_disc(wait); break;
            case disc_wait::becoming_ready:
                set_status_text(msg::kWaitingForDiscReady);
                platform::SleepMilliseconds(1000);
                wait.state = disc_wait::test;
                break;
            case disc_wait::ready: break;
        }
    }
}

// Turns one TEST UNIT READY into the next state. A power-on or reset leaves the state at test, so
// the loop simply asks the drive again; a sense that fits no branch ends the attempt with its word
// as the code.
void MtFujiTarget::test_for_disc(disc_wait& wait) {
    const sense_triple sense = sense_triple::of(recorder().test_unit_ready());
    wait.sense = sense;
    if (sense.key == sense_key::kNoSense || is(sense, sense_condition::kReadyChange) ||
        is(sense, sense_condition::kTocUnrecoverable)) {
        wait.state = disc_wait::load;
    } else if (is(sense, sense_condition::kMediumNotPresent)) {
        wait_for_medium(wait);
    } else if (is(sense, sense_condition::kNotReady)) {
        // Not ready and not on its way: waiting would not help, so the attempt ends here.
        if (!is_on_its_way(sense)) throw retry{nullptr, sense.word()};
        wait.state = disc_wait::becoming_ready;
    } else if (is_wrong_disc(sense)) {
        wait.state = disc_wait::wrong_disc;
    } else if (!is(sense, sense_condition::kPowerOnOrReset)) {
        throw retry{nullptr, sense.word()};
    }
}

void MtFujiTarget::wait_for_medium(disc_wait& wait) {
    // 25 seconds for someone to put a disc in before the build asks for one.
    set_status_text(msg::kWaitingForDiscReady);
    if (status()) status()->SetTotalSize(250);
    // Set ahead for the case that all 250 passes go by without a disc. Any other answer, even an
    // error, leads back to test and is judged there.
    wait.state = disc_wait::no_disc;
    for (int pass = 1; pass <= 250; ++pass) {
        SetCurrentPosition(pass);
        ThrowIfCancelling();
        platform::SleepMilliseconds(100);
        wait.sense = sense_triple::of(recorder().test_unit_ready());
        if (!is(wait.sense, sense_condition::kMediumNotPresent)) {
            wait.state = disc_wait::test;
            break;
        }
    }
    if (status()) status()->SetTotalSize(0);
}

void MtFujiTarget::ask_for_disc(disc_wait& wait) {
    set_status_text(msg::kWaitingForDisc);
    if (is(wait.sense, sense_condition::kMediumNotPresent) &&
        !is(wait.sense, sense_condition::kMediumNotPresentTrayClosed)) {
        open_tray_if_it_opens();
    }
    ask(msg::kInsertBlankDisc);
    set_status_text(msg::kLoadingDisc);
    close_tray_if_it_closes();
    wait.state = disc_wait::test;
}

// Starts the disc and polls until the drive reports ready; 200 polls with 100 ms between them
// allow it about 20 seconds.
void MtFujiTarget::load_disc(disc_wait& wait) {
    try {
        set_status_text(msg::kLoadingDisc);
        if (const std::int32_t status = recorder().start_unit(true); status != 0)
            throw retry{nullptr, status};
        std::int32_t last = 0;
        for (int poll = 0; poll < 200; ++poll) {
            last = recorder().test_unit_ready();
            if (last == 0) break;
            ThrowIfCancelling();
            platform::SleepMilliseconds(100);
        }
        if (last != 0) throw retry{nullptr, last};
        wait.state = disc_wait::ready;
    } catch (const QK_X& error) {
        // An exception from the drive is read as a sense again and sorted into the next state. An
        // unreadable table of contents counts as ready, because the survey judges the disc by
        // other answers.
        wait.sense = sense_triple::of(error.GetValue());
        if (is(wait.sense, sense_condition::kMediumNotPresent))
            wait.state = disc_wait::no_disc;
        else if (is_wrong_disc(wait.sense))
            wait.state = disc_wait::wrong_disc;
        else if (is(wait.sense, sense_condition::kTocUnrecoverable))
            wait.state = disc_wait::ready;
        else
            throw retry{nullptr, error.GetValue()};
    }
}

void MtFujiTarget::ask_for_other_disc(disc_wait& wait) {
    set_status_text(msg::kWaitingForDiscChange);
    open_tray_if_it_opens();
    wait.state = disc_wait::test;
    // The state says no more than that the disc is unusable; the exact condition chooses the
    // wording of the question.
    switch (block_device::condition_of(wait.sense)) {
        case sense_condition::kNoReferencePosition: ask(msg::kDiscUpsideDown); break;
        case sense_condition::kIncompatibleMediumInstalled: ask(msg::kCannotRecordThisDisc); break;
        case sense_condition::kUnknownFormat: ask(msg::kUnrecognisedDiscFormat); break;
        case sense_condition::kIncompatibleFormat: ask(msg::kUnsupportedDiscFormat); break;
        case sense_condition::kCleaningCartridge: ask(msg::kCleaningCartridge); break;
        // This condition gets no question here: prepare asks with kMediaErrorCorrect and this code
        // instead.
        case sense_condition::kIncompatibleMedium: throw retry{nullptr, wait.sense.word()};
        default: break;
    }
}

// Serves the drive panel, and so counts blocks already recorded as well as free ones: on a DVD-R,
// 2,000,000 free and 300,000 last recorded give 2,300,000. Where the drive reports zero, a fixed
// count is returned; a failed track read gives 0.
std::int32_t MtFujiTarget::capacity_blocks() {
    features_->read_current();
    switch (current_profile()) {
        case kCdR:
        case kCdRw: return static_cast<std::int32_t>(recorder().cd_capacity());
        case kDvdMinusR:
        case kDvdMinusRwRestricted:
        case kDvdMinusRwSequential: {
            std::array<std::uint8_t, 36> track{};
            if (recorder().try_read_track_information(1, 1, track) != 0) return 0;
            const auto answer = track_information::of(track);
            return answer.free_blocks == 0
                       ? 2'350'000
                       : static_cast<std::int32_t>(answer.free_blocks + answer.last_recorded);
        }
        case kDvdRam: {
            recorder().refresh_capacity();
            const std::uint32_t last = recorder().last_block();
            return last == 0 ? 1'218'959 : static_cast<std::int32_t>(last);
        }
        default: return 2'298'496;
    }
}

bool MtFujiTarget::erase_disc() {
    features_->read_current();
    // Returning here leaves both the disc and the status display untouched.
    if (!block_device::is_r_rw_family_profile(current_profile())) return false;
    erase_now(false);
    return true;
}

// Formats a DVD+RW on request, without weighing its background format as the survey does for
// prepare. Other profiles get false before the display or the disc is touched.
bool MtFujiTarget::format_disc() {
    features_->read_current();
    if (current_profile() != kDvdPlusRw) return false;
    SetTotalEstimatedTime(3'600'000);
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

// Polls until the drive gives an answer other than not ready. There is no time limit: the estimate
// feeds the display alone, and a cancel is the other way out.
void MtFujiTarget::wait_while_busy(std::uint32_t interval_ms, bool show_progress,
                                   std::uint32_t estimated_seconds) {
    DidedStatus* const shown = show_progress ? status() : nullptr;
    if (shown) {
        shown->SetTotalEstimatedTime(0);
        shown->SetTotalSize(65535);
    }
    // True only when there is a status to show, which keeps a null shown from being used inside
    // the loop.
    bool reading_progress = shown != nullptr;
    std::int32_t word = 0;
    while (is(word = recorder().test_unit_ready(), sense_condition::kNotReady)) {
        if (reading_progress) {
            std::array<std::uint8_t, 32> sense{};
            recorder().request_sense(sense);
            // The top bit of byte 15 says that bytes 16 and 17 hold a progress value, on the scale
            // of 65535 set above: 0x40 and 0x00 make 16384, about a quarter.
            if (sense[15] & 0x80) {
                shown->SetCurrentPosition(sense[16] << 8 | sense[17]);
            } else {
                // The first answer without progress switches for good to the estimate, where 120
                // seconds become 120,000 ms.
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
    // The word that ended the loop may be an error as well as success, so it is checked before the
    // caller goes on.
    recorder().check_status(word);
}
