#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include "devices/mmc/device.h"

namespace block_device {

/// What every recorder of the process shares: the busy flag that makes first attempts take turns, and the
/// figures of the current recording cycle. Ticks are 32-bit milliseconds of the platform clock.
struct recorder_statistics {
    std::atomic_flag command_busy;
    /// The pause after each successful command but WRITE(10), in ms: 50 during a recording cycle, 100 after.
    std::atomic<std::uint32_t> post_command_delay = 0;
    std::atomic<std::uint32_t> last_command_end = 0;
    std::atomic<std::int32_t> longest_gap = 0;
    std::atomic<std::uint32_t> first_write = 0;
    std::atomic<std::uint32_t> last_write = 0;
    std::atomic<std::int32_t> blocks_written = 0;
    // Retries of the cycle: after data overruns, after medium errors, and of every kind.
    std::atomic<std::int32_t> overrun_retries = 0;
    std::atomic<std::int32_t> medium_error_retries = 0;
    std::atomic<std::int32_t> retries = 0;

    static recorder_statistics& instance();
    /// Clears the figures of a cycle; the busy flag stays as it is.
    void reset_cycle();
};

/// The tick count of the platform clock in milliseconds, as 32 bits.
std::uint32_t tick_count();

/// An optical recorder that speaks MMC. Each operation is one command; `ExecuteCommand` retries the
/// passing conditions of a recorder, and `write` keeps the figures of the recording cycle. It decides
/// nothing about discs.
class mt_fuji_recorder : public record_device {
public:
    /// Sends nothing.
    mt_fuji_recorder(const device_id& id, const inquiry_record& inquiry) : record_device(id, inquiry) {}

    /// MODE SENSE(10) without block descriptors; a data overrun keeps what arrived.
    void mode_sense(std::uint8_t page, std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> bytes, std::uint32_t address) override;
    void ExecuteCommand(command& command) override;

    void set_write_type(bool test_write, bool session_at_once);
    /// SEND DVD STRUCTURE 0Fh with the first 14 characters of "YYYYMMDDhhmmss".
    void SendTimeStamp(std::string_view time);
    /// SEND DVD STRUCTURE 05h; answers the failure's value instead of throwing it.
    std::int32_t SendDVDCopyrightStuff(bool cpm, std::uint8_t cgms, std::uint8_t adp);
    void send_dvd_structure(std::uint8_t format, std::span<const std::uint8_t> data);
    /// SEND CUE SHEET: the tracks of a CD recorded session at once, eight bytes an entry.
    void send_cue_sheet(std::span<const std::uint8_t> sheet);
    void read_disc_information(std::span<std::uint8_t> buffer);
    /// 0, the value of a `QK_X`, or -1 for any other exception.
    std::int32_t try_read_disc_information(std::span<std::uint8_t> buffer);
    /// The blocks of a blank CD, 359,999 for a recorded one, 0 when the drive cannot tell.
    std::uint32_t cd_capacity();
    void read_track_information(std::uint8_t address_type, std::uint32_t address,
                                std::span<std::uint8_t> buffer);
    std::int32_t try_read_track_information(std::uint8_t address_type, std::uint32_t address,
                                            std::span<std::uint8_t> buffer);
    void close_track_or_session(bool session, bool track, std::uint16_t track_number);
    void reserve_track(std::uint32_t blocks);
    std::int32_t start_stop_unit(bool load_or_eject, bool start, bool immediate);
    std::int32_t stop_unit(bool immediate) { return start_stop_unit(false, false, immediate); }
    std::int32_t start_unit(bool immediate) { return start_stop_unit(false, true, immediate); }
    /// Ejects, trying up to 20 times a second apart; a tray that stays shut goes unreported. In an endurance
    /// test the tray closes again 20 s later.
    void OpenTray(bool immediate);
    std::int32_t load_tray(bool immediate) { return start_stop_unit(true, true, immediate); }
    void mode_select(std::span<const std::uint8_t> data);
    /// Accepts the answer "invalid field in CDB"; any other failure is an `io_exception`.
    void synchronize_cache(std::uint32_t address, std::uint16_t blocks, bool unused = false);
    void vendor_write(std::span<const std::uint8_t> data);
    void vendor_read(std::span<std::uint8_t> data, std::uint32_t address);
    void get_configuration(std::uint8_t request, std::uint16_t starting_feature,
                           std::span<std::uint8_t> buffer);
    /// Whether the drive answers GET CONFIGURATION at all. The marker file "fake.fuji.failure" says no.
    bool probe();
    bool has_mossgate_feature();
    std::uint16_t mossgate_feature_length();
    void read_mossgate_feature(std::span<std::uint8_t> buffer);
    void prevent_allow_medium_removal(bool prevent, bool persistent);
    void read_dvd_structure(std::uint8_t format, std::span<std::uint8_t> buffer, std::uint32_t address,
                            std::uint8_t layer, std::uint8_t agid);
    void read_write_protection(std::span<std::uint8_t> buffer) { read_dvd_structure(0xC0, buffer, 0, 0, 0); }
    void format_unit(bool complete_list, std::uint8_t options, std::uint8_t format_type, std::uint32_t blocks,
                     std::uint32_t type_parameter);
    /// The largest block count among the capacity descriptors.
    std::uint32_t read_format_capacities(std::span<std::uint8_t> buffer);
    void blank(std::uint8_t type, std::uint32_t address, bool immediate);
    void close_function(std::uint8_t function, std::uint16_t track_number, bool immediate);
    /// The write performance in kB/s, 0 when the drive does not tell.
    std::int32_t write_performance(std::uint32_t& kilobytes_per_second);
    void set_max_speed();
    /// Polls TEST UNIT READY every `interval_ms` while the drive is becoming ready, then throws a failure.
    void wait_ready(std::uint32_t interval_ms);

    /// Fills the two speed lists from the drive; throws nothing.
    void discover_write_speeds();
    /// SET CD SPEED: as fast as possible for reading, `units` × 176.5 kB/s for writing.
    void set_write_speed(std::uint32_t units);
    /// From page 2Ah, in CD speed units.
    std::uint32_t current_write_speed(std::uint32_t& units);

    /// Whether the build is an endurance test, in which no user changes the disc.
    void set_automated(bool automated) { automated_ = automated; }

private:
    /// Sends a command without retries and answers its status word.
    std::int32_t execute_directly(std::span<const std::uint8_t> cdb, std::uint32_t direction,
                                  std::span<std::uint8_t> data);
    void execute(std::span<const std::uint8_t> cdb, std::uint32_t direction, std::span<std::uint8_t> data);

    bool automated_ = false;
};

}  // namespace block_device
