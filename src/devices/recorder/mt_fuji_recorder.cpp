/*
 * Sends MMC commands to a recorder along two paths. execute() goes through ExecuteCommand(), which
 * repeats a command after overruns, medium errors and passing busy conditions, and hands the last
 * status to check_status() when it gives up. execute_directly() sends a command once and returns
 * the status word for its caller to judge. Block writes go through device::write() inside a retry
 * loop of their own. The busy flag and the counters in recorder_statistics are shared by the whole
 * process.
 */
#include "devices/recorder/mt_fuji_recorder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <thread>

#include "core/util/byte_order.h"
#include "core/util/sector.h"
#include "devices/commands/opcodes.h"
#include "devices/mmc/disc_answers.h"
#include "devices/mmc/sense_conditions.h"
#include "feedback/debug_log_file.h"
#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "storage/files/file_utilities.h"

namespace block_device {
namespace {

using namespace opcode;

constexpr std::uint32_t kRetryPause = 100;
// Overruns and medium errors rarely pass, the other conditions of a busy drive do: those are asked again
// for an hour.
constexpr int kOverrunRetries = 3;
constexpr int kMediumErrorRetries = 3;
// One hour in milliseconds. The time runs from before the first attempt, so pauses and the
// attempts themselves count towards it.
constexpr std::uint32_t kPassingConditionLimit = 60 * 60 * 1000;
// Sense 5/24/00 as a status word, the one failure that synchronize_cache() lets pass.
constexpr std::int32_t kInvalidFieldInCdb = 0x052400;
constexpr std::uint32_t kSectorBytes = kSectorSize;
constexpr int kEjectAttempts = 20;
constexpr std::uint32_t kEjectPause = 1000;
constexpr std::uint32_t kAutomatedTestPause = 20000;
// Drops the qualifier in the low byte, so that wait_ready() recognises any word of the form
// 0x0204xx.
constexpr std::int32_t kBecomingReadyMask = ~0xFF;
constexpr std::int32_t kBecomingReady = 0x020400;
constexpr std::uint32_t kRecordedCdCapacity = cd::kEightyMinuteLeadOut;
constexpr std::size_t kWriteParametersSize = 80;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

std::string Hex(std::int32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(sense_triple::of(word).word()));
    return text;
}

bool IsMediumError(sense_triple sense) {
    return is(sense, sense_condition::kWriteError) || is(sense, sense_condition::kDriveMediumError);
}

bool IsPassingCondition(sense_triple sense) {
    return is(sense, sense_condition::kNotReadyCauseNotReportable) ||
           is(sense, sense_condition::kOperationInProgress) ||
           is(sense, sense_condition::kLongWriteInProgress) ||
           is(sense, sense_condition::kMediumMayHaveChanged);
}

// The first attempt of a command holds the process's busy flag; waiting for it sleeps.
class BusyTurn {
public:
    // test_and_set() returns the old value, so the loop ends only for the thread that found the
    // flag clear. A woken thread tries again, since another may have been quicker.
    BusyTurn() : flag_(recorder_statistics::instance().command_busy) {
        while (flag_.test_and_set()) flag_.wait(true);
    }
    ~BusyTurn() { release(); }
    void release() {
        // Lets release() be called more than once: after an early release the destructor must not
        // clear a flag that another thread has taken since.
        if (!held_) return;
        held_ = false;
        flag_.clear();
        flag_.notify_one();
    }

private:
    std::atomic_flag& flag_;
    bool held_ = true;
};

}  // namespace

recorder_statistics& recorder_statistics::instance() {
    static recorder_statistics statistics;
    return statistics;
}

// Zero also serves as "not yet": ExecuteCommand() measures no gap while `last_command_end` is 0,
// and write() stamps `first_write` only while that is 0. The busy flag is not touched, as a
// command may be holding it.
void recorder_statistics::reset_cycle() {
    last_command_end = 0;
    longest_gap = 0;
    first_write = 0;
    last_write = 0;
    blocks_written = 0;
    overrun_retries = 0;
    medium_error_retries = 0;
    retries = 0;
}

// The count wraps after 2^32 ms, about 49.7 days. Unsigned differences stay right across the wrap:
// from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms. Compare differences, not the counts themselves.
std::uint32_t tick_count() {
    return static_cast<std::uint32_t>(platform::MonotonicMicroseconds() / kMicrosecondsPerMillisecond);
}

// Returns once an attempt succeeds. The busy flag is given up after the first attempt, so a
// command that is repeated for up to an hour does not keep other threads from sending theirs.
void mt_fuji_recorder::ExecuteCommand(command& command) {
    recorder_statistics& statistics = recorder_statistics::instance();
    BusyTurn turn;

    std::array<std::uint8_t, base_command::kMaxCdb> cdb{};
    const std::uint8_t length = command.get_cdb(cdb);
    const std::uint32_t began = tick_count();
    if (const std::uint32_t last = statistics.last_command_end; last != 0) {
        const auto gap = static_cast<std::int32_t>(began - last);
        if (gap > statistics.longest_gap) statistics.longest_gap = gap;
    }

    int overruns = 0;
    int medium_errors = 0;
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) {
            // Each repeat starts from the bytes saved before the first attempt, whatever has
            // become of the command's own copy.
            command.set_cdb(std::span(cdb).first(length));
            platform::SleepMilliseconds(kRetryPause);
        }
        const std::int32_t status = command.execute(kNoTimeLimit);
        if (status == 0) {
            // WRITE(10) skips the delay, which would otherwise add up over a long run of blocks.
            if (cdb[0] != kWrite10) platform::SleepMilliseconds(statistics.post_command_delay);
            std::this_thread::yield();
            turn.release();
            statistics.last_command_end = tick_count();
            return;
        }

        const sense_triple sense = sense_triple::of(status);
        // Stays false for a condition that none of the branches below names, so an illegal
        // request, for example, fails on its first attempt.
        bool retry = false;
        if (status == status::kDataOverrun) {
            // The old count is compared, so 0, 1 and 2 allow a repeat and the fourth overrun gives
            // up. Medium errors have their own count, so a command that meets both kinds can be
            // repeated up to six times.
            retry = overruns++ < kOverrunRetries;
            if (retry) {
                ++statistics.overrun_retries;
                CDebugLogFile::WriteLine("mt_fuji_recorder command error retry\n");
            }
        } else if (IsMediumError(sense)) {
            retry = medium_errors++ < kMediumErrorRetries;
            if (retry) ++statistics.medium_error_retries;
        } else if (IsPassingCondition(sense)) {
            // Limited by time and not by count, as these conditions end when the drive has
            // finished its work.
            retry = tick_count() - began < kPassingConditionLimit;
        }
        if (!retry) {
            platform::WriteDiagnostic(std::to_string(tick_count()) + ": throw (" + Hex(status) +
                                      ") in mt_fuji_recorder::ExecuteCommand\n");
            // The flag is free before the failure is raised; the destructor's release() then does
            // nothing.
            turn.release();
            check_status(status);
        }
        ++statistics.retries;
        std::this_thread::yield();
        turn.release();
        statistics.last_command_end = tick_count();
    }
}

// Only 2/04/08, a long write in progress, is tried again here, for up to an hour and with just a
// yield in between. Any other error is logged and passed on unchanged.
void mt_fuji_recorder::write(std::span<const std::uint8_t> bytes, std::uint32_t address) {
    recorder_statistics& statistics = recorder_statistics::instance();
    std::uint32_t expected = 0;
    // Stores the time only if `first_write` is still 0, so later writes of the cycle leave the
    // first stamp alone.
    statistics.first_write.compare_exchange_strong(expected, tick_count());

    const std::uint32_t began = tick_count();
    int retries = 0;
    while (true) {
        try {
            device::write(bytes, address);
            // Counted after success, so a write that took several attempts adds its blocks once.
            statistics.blocks_written += static_cast<std::int32_t>(bytes.size() / kSectorBytes);
            statistics.last_write = tick_count();
            std::this_thread::yield();
            break;
        } catch (const QK_X& error) {
            std::this_thread::yield();
            const bool long_write = sense_triple::of(error.GetValue()) == sense_triple{2, 0x04, 0x08};
            if (long_write && tick_count() - began < kPassingConditionLimit) {
                ++retries;
                ++statistics.retries;
                continue;
            }
            platform::WriteDiagnostic(std::to_string(tick_count()) + ": throw (" + Hex(error.GetValue()) +
                                      ") in mt_fuji_recorder::write\n");
            throw;
        }
    }
    if (retries > 0) platform::WriteDiagnostic("\n");
}

// Bypasses ExecuteCommand(): no busy flag, no repeats and no statistics. The status word is 0 for
// success.
std::int32_t mt_fuji_recorder::execute_directly(std::span<const std::uint8_t> cdb, std::uint32_t direction,
                                                std::span<std::uint8_t> data) {
    command direct(*this, cdb, direction, data);
    return direct.execute(kNoTimeLimit);
}

void mt_fuji_recorder::execute(std::span<const std::uint8_t> cdb, std::uint32_t direction,
                               std::span<std::uint8_t> data) {
    command retried(*this, cdb, direction, data);
    ExecuteCommand(retried);
}

void mt_fuji_recorder::mode_sense(std::uint8_t page, std::span<std::uint8_t> buffer) {
    // 0x08 asks for no block descriptors, so the page begins at byte 8, right behind the mode
    // header. set_write_type() counts on that offset.
    std::uint8_t cdb[10] = {kModeSense10, 0x08, page};
    StoreBigEndian<std::uint16_t>(cdb + 7, static_cast<std::uint32_t>(buffer.size()));
    try {
        execute(cdb, kDataIn, buffer);
    } catch (const QK_X& error) {
        // An overrun that outlasts the repeats of ExecuteCommand() is accepted here; other
        // failures go on to the caller.
        if (error.GetValue() != status::kDataOverrun) throw;
    }
}

void mt_fuji_recorder::mode_select(std::span<const std::uint8_t> data) {
    // 0x10 is the page format bit, which says that the data consists of mode pages.
    std::uint8_t cdb[10] = {kModeSelect10, 0x10};
    StoreBigEndian<std::uint16_t>(cdb + 7, static_cast<std::uint32_t>(data.size()));
    // The cast is needed because one span type serves both directions; a data-out command sends
    // these bytes to the drive.
    execute(cdb, kDataOut, std::span(const_cast<std::uint8_t*>(data.data()), data.size()));
}

// Reads the write parameters page, changes one byte and sends it back, so that the other fields
// keep the values the drive reported.
void mt_fuji_recorder::set_write_type(bool test_write, bool session_at_once) {
    std::uint8_t page[kWriteParametersSize] = {};
    mode_sense(0x05, page);
    const std::uint32_t mode_data_length = static_cast<std::uint32_t>(page[0] << 8 | page[1]);
    // The mode data length is reserved in MODE SELECT and has to be zero, so it is saved before it
    // is cleared.
    page[0] = page[1] = 0;
    // Byte 2 of the page, behind the 8-byte header: 0x10 is test write and 2 is session at once,
    // so both give 0x12. The whole byte is replaced, and its other bits become 0.
    page[10] = static_cast<std::uint8_t>((test_write ? 0x10 : 0) + (session_at_once ? 2 : 0));
    // The length does not count its own two bytes, so 58 sends 60. The minimum keeps the span
    // within the array when the drive has more than was read.
    mode_select(std::span(page).first(std::min<std::size_t>(mode_data_length + 2, kWriteParametersSize)));
}

void mt_fuji_recorder::send_dvd_structure(std::uint8_t format, std::span<const std::uint8_t> data) {
    std::uint8_t cdb[12] = {kSendDvdStructure};
    cdb[7] = format;
    StoreBigEndian<std::uint16_t>(cdb + 8, static_cast<std::uint32_t>(data.size()));
    execute(cdb, kDataOut, std::span(const_cast<std::uint8_t*>(data.data()), data.size()));
}

void mt_fuji_recorder::send_cue_sheet(std::span<const std::uint8_t> sheet) {
    std::uint8_t cdb[10] = {kSendCueSheet};
    const auto length = static_cast<std::uint32_t>(sheet.size());
    // The length takes three bytes here, not two: 0x012345 goes out as 01, 23, 45.
    cdb[6] = static_cast<std::uint8_t>(length >> 16);
    cdb[7] = static_cast<std::uint8_t>(length >> 8);
    cdb[8] = static_cast<std::uint8_t>(length);
    execute(cdb, kDataOut, std::span(const_cast<std::uint8_t*>(sheet.data()), sheet.size()));
}

void mt_fuji_recorder::SendTimeStamp(std::string_view time) {
    // The first two bytes say that 20 more follow, 22 in all. The time starts at byte 8 and has
    // room for 14 characters; a longer one is cut and a shorter one is followed by zeros.
    std::uint8_t list[22] = {0x00, 0x14};
    std::copy_n(time.begin(), std::min<std::size_t>(time.size(), 14), list + 8);
    send_dvd_structure(0x0F, list);
}

std::int32_t mt_fuji_recorder::SendDVDCopyrightStuff(bool cpm, std::uint8_t cgms, std::uint8_t adp) {
    std::uint8_t list[8] = {0x00, 0x06};
    // With cpm set, cgms 3 and adp 1 this is 0x80 + 0x30 + 0x04 = 0xB4. The masks keep a value
    // above 3 from spilling into its neighbour's bits.
    list[4] = static_cast<std::uint8_t>((cpm ? 0x80 : 0) + (cgms & 3) * 16 + (adp & 3) * 4);
    try {
        send_dvd_structure(0x05, list);
        return 0;
    } catch (const QK_X& error) {
        platform::WriteDiagnostic("Exception (" + Hex(error.GetValue()) +
                                  ") in mt_fuji_recorder::SendDVDCopyrightStuff\n");
        // A refusal comes back as a status, so the caller can decide whether to go on without the
        // marking.
        return error.GetValue();
    }
}

void mt_fuji_recorder::read_disc_information(std::span<std::uint8_t> buffer) {
    std::uint8_t cdb[10] = {kReadDiscInformation};
    StoreBigEndian<std::uint16_t>(cdb + 7, static_cast<std::uint32_t>(buffer.size()));
    execute(cdb, kDataIn, buffer);
}

// Turns exceptions into a result: 0 for success, the status of a QK_X, and -1 for an exception of
// another kind.
std::int32_t mt_fuji_recorder::try_read_disc_information(std::span<std::uint8_t> buffer) {
    try {
        read_disc_information(buffer);
        return 0;
    } catch (const QK_X& error) {
        return error.GetValue();
    } catch (...) {
        return -1;
    }
}

std::uint32_t mt_fuji_recorder::cd_capacity() {
    std::uint8_t information[32] = {};
    try {
        read_disc_information(information);
    } catch (...) {
        // 0 stands for a disc whose information could not be read.
        return 0;
    }
    const auto disc = disc_information::of(information);
    // Only an empty disc answers with its own lead-out. An incomplete, complete or other disc gets
    // the fixed eighty-minute value.
    if (disc.status != disc_information::disc_status::kEmpty) return kRecordedCdCapacity;
    return disc.last_lead_out_frames;
}

void mt_fuji_recorder::read_track_information(std::uint8_t address_type, std::uint32_t address,
                                              std::span<std::uint8_t> buffer) {
    // The two bits of the address type tell the drive how to read `address`: as a block address, a
    // track number or a session number.
    std::uint8_t cdb[10] = {kReadTrackInformation, static_cast<std::uint8_t>(address_type & 3)};
    StoreBigEndian<std::uint32_t>(cdb + 2, address);
    StoreBigEndian<std::uint16_t>(cdb + 7, static_cast<std::uint32_t>(buffer.size()));
    execute(cdb, kDataIn, buffer);
}

// Reports failure in the same way as try_read_disc_information().
std::int32_t mt_fuji_recorder::try_read_track_information(std::uint8_t address_type, std::uint32_t address,
                                                          std::span<std::uint8_t> buffer) {
    try {
        read_track_information(address_type, address, buffer);
        return 0;
    } catch (const QK_X& error) {
        return error.GetValue();
    } catch (...) {
        return -1;
    }
}

void mt_fuji_recorder::close_track_or_session(bool session, bool track, std::uint16_t track_number) {
    // The flags add up to the function code: track 1, session 2, both 3. Byte 1 stays 0, so the
    // drive answers only when the closing is done; close_function() can ask for an immediate
    // answer.
    std::uint8_t cdb[10] = {kCloseTrackSession, 0,
                            static_cast<std::uint8_t>((session ? 2 : 0) + (track ? 1 : 0))};
    StoreBigEndian<std::uint16_t>(cdb + 4, track_number);
    execute(cdb, kNoData, {});
}

void mt_fuji_recorder::close_function(std::uint8_t function, std::uint16_t track_number, bool immediate) {
    std::uint8_t cdb[10] = {kCloseTrackSession, static_cast<std::uint8_t>(immediate ? 1 : 0), function};
    StoreBigEndian<std::uint16_t>(cdb + 4, track_number);
    execute(cdb, kNoData, {});
}

void mt_fuji_recorder::reserve_track(std::uint32_t blocks) {
    std::uint8_t cdb[10] = {kReserveTrack};
    // The size lies in bytes 5 to 8 of this CDB, not at byte 2 where the other commands carry
    // their address.
    StoreBigEndian<std::uint32_t>(cdb + 5, blocks);
    execute(cdb, kNoData, {});
}

std::int32_t mt_fuji_recorder::start_stop_unit(bool load_or_eject, bool start, bool immediate) {
    // Byte 4 is 2 for an eject and 3 for a load. The command is sent directly, so OpenTray() sees
    // each failure and does its own counting.
    const std::uint8_t cdb[6] = {kStartStopUnit,
                                 static_cast<std::uint8_t>(immediate ? 1 : 0),
                                 0,
                                 0,
                                 static_cast<std::uint8_t>((load_or_eject ? 2 : 0) + (start ? 1 : 0)),
                                 0};
    return execute_directly(cdb, kNoData, {});
}

void mt_fuji_recorder::OpenTray(bool immediate) {
    // Up to 20 attempts, with a second's pause after each failure. Running out of attempts is not
    // reported to the caller; only the diagnostics show it.
    for (int attempt = 0; attempt < kEjectAttempts; ++attempt) {
        if (start_stop_unit(true, false, immediate) == 0) break;
        platform::WriteDiagnostic("mt_fuji_recorder::OpenTray() - failed - count " + std::to_string(attempt) +
                                  "\n");
        platform::SleepMilliseconds(kEjectPause);
    }
    // In this mode the tray is drawn in again after 20 seconds, whether or not the eject
    // succeeded.
    if (automated_) {
        platform::SleepMilliseconds(kAutomatedTestPause);
        load_tray(immediate);
    }
}

void mt_fuji_recorder::synchronize_cache(std::uint32_t address, std::uint16_t blocks, bool) {
    std::uint8_t cdb[10] = {kSynchronizeCache10};
    StoreBigEndian<std::uint32_t>(cdb + 2, address);
    StoreBigEndian<std::uint16_t>(cdb + 7, blocks);
    const std::int32_t status = execute_directly(cdb, kNoData, {});
    // A drive that rejects a field of the CDB counts as done. Other failures are thrown from here,
    // because the direct path does not throw for a status.
    if (status != 0 && status != kInvalidFieldInCdb) throw io_exception(status);
}

void mt_fuji_recorder::vendor_write(std::span<const std::uint8_t> data) {
    std::uint8_t cdb[12] = {kVendorWrite};
    // The length counts whole sectors here, while vendor_read() gives its length in bytes and in
    // four bytes of the CDB.
    StoreBigEndian<std::uint16_t>(cdb + 8, static_cast<std::uint32_t>(data.size() / kSectorBytes));
    execute(cdb, kDataOut, std::span(const_cast<std::uint8_t*>(data.data()), data.size()));
}

void mt_fuji_recorder::vendor_read(std::span<std::uint8_t> data, std::uint32_t address) {
    std::uint8_t cdb[12] = {kVendorRead};
    StoreBigEndian<std::uint32_t>(cdb + 2, address);
    StoreBigEndian<std::uint32_t>(cdb + 6, static_cast<std::uint32_t>(data.size()));
    execute(cdb, kDataIn, data);
}

void mt_fuji_recorder::get_configuration(std::uint8_t request, std::uint16_t starting_feature,
                                         std::span<std::uint8_t> buffer) {
    std::uint8_t cdb[10] = {kGetConfiguration, static_cast<std::uint8_t>(request & 3)};
    StoreBigEndian<std::uint16_t>(cdb + 2, starting_feature);
    StoreBigEndian<std::uint16_t>(cdb + 7, static_cast<std::uint32_t>(buffer.size()));
    execute(cdb, kDataIn, buffer);
}

bool mt_fuji_recorder::probe() {
    // An embedded file of this name makes the probe fail without sending a command to the drive.
    if (FileUtilities::EmbeddedFileExists("fake.fuji.failure")) return false;
    // Asks for feature 0 alone and for no more than the 8-byte header, which is enough to learn
    // whether the drive knows the command.
    std::uint8_t cdb[10] = {kGetConfiguration, 2, 0, 0, 0, 0, 0, 0, 8, 0};
    std::uint8_t answer[8] = {};
    // Sent directly, so a drive that refuses the command is turned down on the first answer,
    // without repeats.
    return execute_directly(cdb, kDataIn, answer) == 0;
}

void mt_fuji_recorder::prevent_allow_medium_removal(bool prevent, bool persistent) {
    const std::uint8_t cdb[6] = {kPreventAllowMediumRemoval,
                                 0,
                                 0,
                                 0,
                                 static_cast<std::uint8_t>((prevent ? 1 : 0) + (persistent ? 2 : 0)),
                                 0};
    execute(cdb, kNoData, {});
}

void mt_fuji_recorder::read_dvd_structure(std::uint8_t format, std::span<std::uint8_t> buffer,
                                          std::uint32_t address, std::uint8_t layer, std::uint8_t agid) {
    std::uint8_t cdb[12] = {kReadDvdStructure};
    StoreBigEndian<std::uint32_t>(cdb + 2, address);
    cdb[6] = layer;
    cdb[7] = format;
    StoreBigEndian<std::uint16_t>(cdb + 8, static_cast<std::uint32_t>(buffer.size()));
    // The grant identifier sits in the top two bits, so 1 becomes 0x40. The cast drops what lies
    // above them.
    cdb[10] = static_cast<std::uint8_t>(agid * 64);
    execute(cdb, kDataIn, buffer);
}

void mt_fuji_recorder::format_unit(bool complete_list, std::uint8_t options, std::uint8_t format_type,
                                   std::uint32_t blocks, std::uint32_t type_parameter) {
    // 0x11 announces a parameter list with format code 1; 0x19 adds the bit for a complete defect
    // list.
    const std::uint8_t cdb[12] = {kFormatUnit, static_cast<std::uint8_t>(complete_list ? 0x19 : 0x11)};
    // A four-byte header, whose last two bytes give the length 8, and one format descriptor of
    // that size.
    std::uint8_t list[12] = {0, options, 0x00, 0x08};
    StoreBigEndian<std::uint32_t>(list + 4, blocks);
    // The type fills the upper six bits of its byte: 0x26 is sent as 0x98.
    list[8] = static_cast<std::uint8_t>(format_type * 4);
    list[9] = static_cast<std::uint8_t>(type_parameter >> 16);
    list[10] = static_cast<std::uint8_t>(type_parameter >> 8);
    list[11] = static_cast<std::uint8_t>(type_parameter);
    execute(cdb, kDataOut, list);
    // The command can return while formatting goes on, so the method polls once a second and
    // returns only when the drive has left the not-ready state.
    wait_ready(1000);
}

std::uint32_t mt_fuji_recorder::read_format_capacities(std::span<std::uint8_t> buffer) {
    std::uint8_t cdb[10] = {kReadFormatCapacities};
    StoreBigEndian<std::uint16_t>(cdb + 7, static_cast<std::uint32_t>(buffer.size()));
    execute(cdb, kDataIn, buffer);
    // Below 8 bytes there is no room for the first descriptor's block count, which is read without
    // a further check.
    if (buffer.size() < 8) return 0;
    // The list length counts bytes, 8 to a descriptor: 24 gives three, at offsets 4, 12 and 20.
    const std::size_t count = static_cast<std::size_t>(buffer[2] << 8 | buffer[3]) / 8;
    std::uint32_t largest = LoadBigEndian<std::uint32_t>(&buffer[4]);
    // The second test keeps each four-byte load within the buffer when the drive lists more
    // descriptors than fit into it.
    for (std::size_t i = 0; i < count && 4 + i * 8 + 4 <= buffer.size(); ++i)
        largest = std::max(largest, LoadBigEndian<std::uint32_t>(&buffer[4 + i * 8]));
    return largest;
}

void mt_fuji_recorder::blank(std::uint8_t type, std::uint32_t address, bool immediate) {
    // The type has three bits and 0x10 asks for an immediate answer, so type 1 with `immediate`
    // gives 0x11.
    std::uint8_t cdb[12] = {kBlank, static_cast<std::uint8_t>((type & 7) + (immediate ? 0x10 : 0))};
    StoreBigEndian<std::uint32_t>(cdb + 2, address);
    execute(cdb, kNoData, {});
}

std::int32_t mt_fuji_recorder::write_performance(std::uint32_t& kilobytes_per_second) {
    std::uint8_t cdb[12] = {kGetPerformance, 0x14};
    cdb[9] = 1;
    std::uint8_t answer[24] = {};
    const std::int32_t status = execute_directly(cdb, kDataIn, answer);
    // The answer is an 8-byte header and one 16-byte descriptor, and offset 12 is the descriptor's
    // second word. A failed command gives 0, both here and as the return value, which is the speed
    // and not a status.
    kilobytes_per_second = status == 0 ? LoadBigEndian<std::uint32_t>(answer + 12) : 0;
    return static_cast<std::int32_t>(kilobytes_per_second);
}

void mt_fuji_recorder::set_max_speed() {
    // 0xFFFF for the read speed and again for the write speed asks for the fastest the drive can
    // do.
    const std::uint8_t cdb[12] = {kSetCdSpeed, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    execute(cdb, kNoData, {});
}

void mt_fuji_recorder::wait_ready(std::uint32_t interval_ms) {
    std::int32_t status = test_unit_ready();
    // Polls for as long as the status has the form 0x0204xx, with no limit on the time. Any other
    // status ends the loop, and check_status() then judges it.
    while ((status & kBecomingReadyMask) == kBecomingReady) {
        platform::SleepMilliseconds(interval_ms);
        status = test_unit_ready();
    }
    check_status(status);
}

}  // namespace block_device
