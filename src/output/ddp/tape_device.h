#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/errors/transport_status.h"
#include "devices/mmc/device.h"
#include "platform/calendar.h"

/// The sense bytes of a tape command, with the fields that tell where a transfer stopped.
struct tape_sense_data : block_device::sense_data {
    /// The drive answered with sense bytes whose information field holds.
    bool information_valid() const { return valid && (bytes[0] & 0x80) != 0; }
    /// The block read was of another length than asked for.
    bool incorrect_length() const { return (bytes[2] & 0x20) != 0; }
    /// For a read: the bytes asked for less the bytes of the block, negative for a longer block.
    std::int32_t information() const {
        return static_cast<std::int32_t>(std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[4]} << 16 |
                                         std::uint32_t{bytes[5]} << 8 | bytes[6]);
    }
};

/// A tape drive of the SCSI stream commands. Reads and writes are READ(6) and WRITE(6), of fixed blocks of
/// the block length, or of one block of any length while the block length is 0. The device's last block holds
/// the first four bytes of the block descriptor.
class tape_device : public block_device::device {
public:
    static constexpr std::int32_t kZeroTransfer = block_device::status::kZeroTransfer;
    static constexpr std::int32_t kWrongLength = block_device::status::kIncorrectLength;

    /// SPACE codes.
    enum space_code : std::uint8_t { kBlocks = 0, kFileMarks = 1, kEndOfData = 3 };

    tape_device(const block_device::device_id& id, const block_device::inquiry_record& inquiry);

    /// MODE SELECT(6) of a block descriptor for blocks of `length` bytes, 0 for blocks of any length.
    void set_block_length(std::uint32_t length) override;
    /// MODE SENSE(6) of the block descriptor.
    void refresh_capacity() override;
    void fill_read10(block_device::command& read, std::uint32_t bytes, std::uint32_t address) override;
    void fill_write10(block_device::command& write, std::uint32_t bytes, std::uint32_t address) override;
    /// Keeps the command's sense data, then throws a failure.
    void ExecuteCommand(block_device::command& command) override;

    void mode_select(std::span<const std::uint8_t> list, bool page_format);
    /// Switches the drive's data compression, when it has any.
    void set_compression(bool enable);
    /// Reads one block of up to `buffer.size()` bytes, whatever its length, and answers its length: 0 for a
    /// tape mark or another place where the tape ends.
    std::uint32_t read_block(std::span<std::uint8_t> buffer);
    void locate(std::uint32_t block);
    void rewind();
    void unload();
    /// Answers 1 when the spacing stopped at a tape mark or an end, 0 otherwise.
    std::int32_t space(space_code code, std::int32_t count);
    void write_filemarks(std::uint32_t count);
    /// The number of the block at the tape's position.
    std::uint32_t read_position();
    /// Runs `command` and keeps its sense data. Answers 1 for a command that stopped at a tape mark, an end
    /// of the partition or of the data, or the beginning of the tape; throws any other failure.
    std::int32_t execute_tape(block_device::command& command);
    const tape_sense_data& get_sense_data() const { return sense_; }

private:
    void fill_transfer(block_device::command& transfer, std::uint8_t opcode, std::uint32_t bytes);
    void run(std::span<const std::uint8_t> cdb);

    tape_sense_data sense_;
};

/// The ANSI labels of a tape: VOL1 at its start, HDR1 and HDR2 before each file and EOF1 and EOF2 after it.
/// Each label is one block of 80 bytes.
class ansi_device {
public:
    static constexpr std::size_t kLabelSize = 80;

    /// Throws QK error 1 for no tape.
    explicit ansi_device(tape_device* tape);

    void WriteVolumeLabel();
    void WriteHDR1(const std::string& file, std::uint32_t sequence);
    void WriteHDR2(std::uint32_t block_length, std::uint32_t record_length);
    void WriteEOF1(const std::string& file, std::uint32_t sequence, std::uint32_t blocks);
    void WriteEOF2(std::uint32_t block_length, std::uint32_t record_length);

private:
    void write(const std::array<char, kLabelSize>& label);

    tape_device* tape_;
};

/// One ANSI label as written, all spaces but the fields given.
std::array<char, ansi_device::kLabelSize> VolumeLabel(const std::string& volume, const std::string& owner);
/// HDR1, or EOF1 with its block count, for a file written at `time` (local time).
std::array<char, ansi_device::kLabelSize> FileLabel1(const char* kind, const std::string& file,
                                                     std::uint32_t sequence, std::uint32_t blocks,
                                                     const platform::CalendarTime& time);
/// HDR2 or EOF2 of fixed records.
std::array<char, ansi_device::kLabelSize> FileLabel2(const char* kind, std::uint32_t block_length,
                                                     std::uint32_t record_length);
