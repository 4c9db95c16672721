/*
 * Runs a tape drive with SCSI stream commands and writes ANSI labels to it. Commands take one of
 * two ways: `ExecuteCommand` hands every status to `check_status`, while `execute_tape` first
 * picks out the tape positions that count as results and not as errors. Both store the sense data
 * in `sense_`, from which `read_block` works out how much was read. The block length set last
 * decides whether ordinary transfers are counted in blocks or in bytes. The label functions fill
 * fixed character fields, and `ansi_device` writes each label as one block of its own.
 */
#include "output/ddp/tape_device.h"

#include <algorithm>
#include <cstdio>

#include "core/util/byte_order.h"

namespace {

using block_device::command;
using block_device::kDataIn;
using block_device::kDataOut;
using block_device::kNoData;
using block_device::kNoTimeLimit;

// The commands of the SCSI stream command set that a tape gets.
constexpr std::uint8_t kRewind = 0x01;
constexpr std::uint8_t kRead6 = 0x08;
constexpr std::uint8_t kWrite6 = 0x0A;
constexpr std::uint8_t kWriteFilemarks6 = 0x10;
constexpr std::uint8_t kSpace6 = 0x11;
constexpr std::uint8_t kModeSelect6 = 0x15;
constexpr std::uint8_t kModeSense6 = 0x1A;
constexpr std::uint8_t kLoadUnload = 0x1B;
constexpr std::uint8_t kLocate10 = 0x2B;
constexpr std::uint8_t kReadPosition = 0x34;

// Bit 0 of byte 1 in READ(6) and WRITE(6): the count is in blocks of the set length, not in bytes.
constexpr std::uint8_t kFixedBit = 0x01;
constexpr std::uint8_t kPageFormatBit = 0x10;
constexpr std::uint8_t kNoBlockDescriptorsBit = 0x08;

// Mode data: a header of 4 bytes (buffered mode 1), then the block descriptor of 8 with density code 7Fh
// ("as the drive likes").
constexpr std::uint8_t kBufferedMode = 0x10;
constexpr std::uint8_t kDescriptorLength = 8;
constexpr std::uint8_t kDefaultDensity = 0x7F;
constexpr std::uint8_t kModeDataLength = 28;

// The data compression page.
constexpr std::uint8_t kCompressionPage = 0x0F;
constexpr std::uint8_t kCompressionPageLength = 0x0E;
// 4 bytes of header, 2 of page code and page length, and the 14 (0Eh) of the page itself.
constexpr std::uint8_t kCompressionSenseLength = 20;
constexpr std::uint8_t kCompressionCapableBit = 0x40;   // DCC
constexpr std::uint8_t kCompressionEnableBit = 0x80;    // DCE
// The same bit as the compression switch, but in the next byte of the page.
constexpr std::uint8_t kDecompressionEnableBit = 0x80;  // DDE

// Positions that a tape command reports as sense with no error: a tape mark, the end of the partition, the
// beginning of the partition, the end of the data.
constexpr bool IsPosition(std::uint8_t ascq) { return ascq == 1 || ascq == 2 || ascq == 4 || ascq == 5; }

void Store24(std::uint8_t* at, std::uint32_t value) { StoreBigEndian<std::uint32_t, 3>(at, value); }

}  // namespace

tape_device::tape_device(const block_device::device_id& id, const block_device::inquiry_record& inquiry)
    : device(id, inquiry) {}

void tape_device::set_block_length(std::uint32_t length) {
    // The header's last byte announces the descriptor that follows, which begins with the density
    // code at offset 4. Its last three bytes, from offset 9, are the block length, where 0 asks
    // for blocks of variable length.
    std::uint8_t list[4 + kDescriptorLength] = {0, 0, kBufferedMode, kDescriptorLength, kDefaultDensity};
    Store24(list + 9, length);
    mode_select(list, false);
    // Stored only after the drive has taken it. If `mode_select` throws, the old length stays, in
    // step with the drive.
    block_length_ = length;
}

void tape_device::refresh_capacity() {
    std::uint8_t answer[kModeDataLength] = {};
    const std::uint8_t cdb[6] = {kModeSense6, 0, 0x02, 0, kModeDataLength, 0};
    command sense(*this, cdb, kDataIn, answer);
    ExecuteCommand(sense);
    last_block_ = LoadBigEndian<std::uint32_t>(answer + 4);
    // The same three bytes of the block descriptor that `set_block_length` writes.
    block_length_ = LoadBigEndian<std::uint32_t, 3>(answer + 9);
}

// With a fixed block length the count is in blocks: 65,536 bytes at 2,048 are 32. Without one it
// is the byte length of a single block. A transfer smaller than one fixed block would count 0 and
// is reported as an error.
void tape_device::fill_transfer(command& transfer, std::uint8_t opcode, std::uint32_t bytes) {
    std::uint8_t cdb[6] = {opcode};
    std::uint32_t count = bytes;
    if (const std::uint32_t length = block_length(); length != 0) {
        cdb[1] = kFixedBit;
        count = bytes / length;
        if (count == 0) check_status(kZeroTransfer);
    }
    Store24(cdb + 2, count);
    transfer.set_cdb(cdb);
}

// The last parameter, the block address, is left out: a tape reads from where it stands, so the
// position has to be set beforehand with `locate` or `space`. Despite the name, the command sent
// is the 6-byte form.
void tape_device::fill_read10(command& read, std::uint32_t bytes, std::uint32_t) {
    fill_transfer(read, kRead6, bytes);
}

void tape_device::fill_write10(command& write, std::uint32_t bytes, std::uint32_t) {
    fill_transfer(write, kWrite6, bytes);
}

void tape_device::ExecuteCommand(command& command) {
    const std::int32_t word = command.execute(kNoTimeLimit);
    // The sense data is fetched before the check, so a caller that catches the error can still
    // look at `sense_`.
    command.status(&sense_);
    check_status(word);
}

void tape_device::run(std::span<const std::uint8_t> cdb) {
    command sent(*this, cdb, kNoData, {});
    ExecuteCommand(sent);
}

// The list's length travels in a single byte, so a list can have at most 255 bytes.
void tape_device::mode_select(std::span<const std::uint8_t> list, bool page_format) {
    const std::uint8_t cdb[6] = {kModeSelect6,
                                 static_cast<std::uint8_t>(page_format ? kPageFormatBit : 0),
                                 0,
                                 0,
                                 static_cast<std::uint8_t>(list.size()),
                                 0};
    command select(*this, cdb, kDataOut, std::span(const_cast<std::uint8_t*>(list.data()), list.size()));
    ExecuteCommand(select);
}

// Reads the compression page first and writes it back with the switch changed. A drive that cannot
// compress is left as it is, without an error. Decompression is turned on in either case, so that
// compressed tapes stay readable.
void tape_device::set_compression(bool enable) {
    std::uint8_t answer[kCompressionSenseLength] = {};
    const std::uint8_t cdb[6] = {kModeSense6, kNoBlockDescriptorsBit,  kCompressionPage,
                                 0,           kCompressionSenseLength, 0};
    command sense(*this, cdb, kDataIn, answer);
    ExecuteCommand(sense);
    // The page follows the 4-byte header directly, because the command asked for no block
    // descriptors.
    const std::uint8_t* page = answer + 4;
    if ((page[2] & kCompressionCapableBit) == 0) return;

    std::uint8_t list[kCompressionSenseLength] = {
        0, 0, kBufferedMode, 0, kCompressionPage, kCompressionPageLength};
    // Offsets 6 and 7 of the list are bytes 2 and 3 of the page, after the 4-byte header.
    list[6] = enable ? kCompressionEnableBit | kCompressionCapableBit : kCompressionCapableBit;
    list[7] = kDecompressionEnableBit;
    std::copy_n(page + 4, 8, list + 8);  // the compression and decompression algorithms, as they are
    mode_select(list, true);
}

// Reads one block of any length up to the buffer's and returns how many bytes arrived. Byte 1 of
// the command stays 0, so the count is in bytes whatever block length is set.
std::uint32_t tape_device::read_block(std::span<std::uint8_t> buffer) {
    const auto count = static_cast<std::uint32_t>(buffer.size());
    if (count == 0) check_status(kZeroTransfer);
    // What the drive moved, by the residue of a block of another length.
    const auto moved = [&] {
        if (!sense_.information_valid()) return count;
        if (!sense_.incorrect_length()) return 0u;
        const std::int32_t residue = sense_.information();
        if (residue < 0) return count;
        return count - std::min(count, static_cast<std::uint32_t>(residue));
    };
    std::uint8_t cdb[6] = {kRead6};
    Store24(cdb + 2, count);
    command read(*this, cdb, kDataIn, buffer);
    try {
        execute_tape(read);
    } catch (const QK_X&) {
        if (sense_.information_valid() && sense_.incorrect_length() && sense_.information() != 0)
            return moved();
        throw;
    }
    return moved();
}

void tape_device::locate(std::uint32_t block) {
    std::uint8_t cdb[10] = {kLocate10};
    StoreBigEndian<std::uint32_t>(cdb + 3, block);
    command sent(*this, cdb, kNoData, {});
    // A position reported as sense does not throw, and the answer of `execute_tape` is dropped.
    execute_tape(sent);
}

void tape_device::rewind() {
    const std::uint8_t cdb[6] = {kRewind};
    run(cdb);
}

void tape_device::unload() {
    // With the load bit in byte 4 left at 0, this command unloads the tape.
    const std::uint8_t cdb[6] = {kLoadUnload};
    run(cdb);
}

// Returns 1 if the drive stopped at a mark or at an end, otherwise 0. A negative count moves
// backwards and is sent as 24-bit two's complement, -1 as FF FF FF.
std::int32_t tape_device::space(space_code code, std::int32_t count) {
    std::uint8_t cdb[6] = {kSpace6, code};
    Store24(cdb + 2, static_cast<std::uint32_t>(count));
    command sent(*this, cdb, kNoData, {});
    return execute_tape(sent);
}

void tape_device::write_filemarks(std::uint32_t count) {
    std::uint8_t cdb[6] = {kWriteFilemarks6};
    Store24(cdb + 2, count);
    run(cdb);
}

std::uint32_t tape_device::read_position() {
    std::uint8_t answer[20] = {};
    const std::uint8_t cdb[10] = {kReadPosition};
    command position(*this, cdb, kDataIn, answer);
    ExecuteCommand(position);
    // Bytes 4 to 7 hold the position of the next block, the number that `locate` takes.
    return LoadBigEndian<std::uint32_t>(answer + 4);
}

// Returns 1 when the drive reports a position and 0 on plain success. The length check comes
// first, so that a block of the wrong length is not taken for a position.
std::int32_t tape_device::execute_tape(command& command) {
    const std::int32_t word = command.execute(kNoTimeLimit);
    command.status(&sense_);
    if (sense_.information_valid() && sense_.incorrect_length()) check_status(kWrongLength);
    if (word != 0 && sense_.information_valid() && sense_.asc() == 0 && IsPosition(sense_.ascq())) return 1;
    check_status(word);
    return 0;
}

// ---- Labels

namespace {

// Copies `text` into the field of `width` characters at `at`, cut to the field.
void Put(std::array<char, ansi_device::kLabelSize>& label, std::size_t at, std::size_t width,
         const std::string& text) {
    // Text shorter than its field leaves the rest of the field as the caller prepared it, with
    // spaces.
    std::copy_n(text.begin(), std::min(width, text.size()), label.begin() + static_cast<std::ptrdiff_t>(at));
}

// Pads with zeros but does not cut, so callers reduce the number to its field first: sequence
// 12345 is passed as 2345 for four digits.
std::string Digits(std::uint32_t value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", width, value);
    return text;
}

int DayOfYear(const platform::CalendarTime& time) {
    static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    // 1 March 2024 is 59 + 1 + 1 = day 61. The month is clamped so that a bad one cannot index
    // outside the table.
    return kDaysBefore[std::clamp(time.month, 1, 12) - 1] + time.day + (leap && time.month > 2 ? 1 : 0);
}

std::array<char, ansi_device::kLabelSize> Blank() {
    std::array<char, ansi_device::kLabelSize> label;
    label.fill(' ');
    return label;
}

}  // namespace

// Offsets count from 0, while descriptions of ANSI labels count from 1: the owner at 37 is their
// position 38. The '4' in the last place is the version of the label standard.
std::array<char, ansi_device::kLabelSize> VolumeLabel(const std::string& volume, const std::string& owner) {
    auto label = Blank();
    Put(label, 0, 4, "VOL1");
    Put(label, 4, 6, volume);
    Put(label, 37, 14, owner);
    label[79] = '4';
    return label;
}

// The first header or trailer label of a file; `kind` is "HDR1" or "EOF1".
std::array<char, ansi_device::kLabelSize> FileLabel1(const char* kind, const std::string& file,
                                                     std::uint32_t sequence, std::uint32_t blocks,
                                                     const platform::CalendarTime& time) {
    auto label = Blank();
    Put(label, 0, 4, kind);
    Put(label, 4, 17, file);
    Put(label, 21, 6, "DVD");
    Put(label, 27, 4, "0001");
    Put(label, 31, 4, Digits(sequence % 10000, 4));
    Put(label, 35, 4, "0001");
    Put(label, 39, 2, "01");
    // A space marks the years before 2000, a '0' the years after.
    label[41] = time.year < 2000 ? ' ' : '0';
    // With the century mark before it and the day of the year after it, the date takes six
    // characters: 1 March 2024 becomes "024061".
    Put(label, 42, 2, Digits(static_cast<std::uint32_t>(time.year % 100), 2));
    Put(label, 44, 3, Digits(static_cast<std::uint32_t>(DayOfYear(time)), 3));
    Put(label, 47, 6, " 00000");
    // Only the last six digits fit, so 1,234,567 blocks are recorded as 234567.
    Put(label, 54, 6, Digits(blocks % 1'000'000, 6));
    return label;
}

std::array<char, ansi_device::kLabelSize> FileLabel2(const char* kind, std::uint32_t block_length,
                                                     std::uint32_t record_length) {
    auto label = Blank();
    Put(label, 0, 4, kind);
    // 'F' stands for records of fixed length, whose block and record lengths follow in five digits
    // each.
    label[4] = 'F';
    Put(label, 5, 5, Digits(block_length % 100'000, 5));
    Put(label, 10, 5, Digits(record_length % 100'000, 5));
    Put(label, 50, 2, "00");
    return label;
}

// Refuses a null tape at once, since the write methods use the pointer unchecked. The tape must
// outlive this object.
ansi_device::ansi_device(tape_device* tape) : tape_(tape) {
    if (!tape_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

void ansi_device::write(const std::array<char, kLabelSize>& label) {
    // Makes the label exactly one block. The length stays set afterwards, so whoever writes data
    // next must set its own first.
    tape_->set_block_length(kLabelSize);
    tape_->write(std::span(reinterpret_cast<const std::uint8_t*>(label.data()), label.size()), 0);
}

void ansi_device::WriteVolumeLabel() { write(VolumeLabel("REEL1", "Owner")); }

void ansi_device::WriteHDR1(const std::string& file, std::uint32_t sequence) {
    // The block count is 0 in the header, as the data has yet to be written; the matching EOF1
    // label carries the real one.
    write(FileLabel1("HDR1", file, sequence, 0, platform::ToLocalCalendar(platform::Now())));
}

void ansi_device::WriteEOF1(const std::string& file, std::uint32_t sequence, std::uint32_t blocks) {
    // The date is taken afresh, so a file written across midnight can have different dates in its
    // HDR1 and EOF1 labels.
    write(FileLabel1("EOF1", file, sequence, blocks, platform::ToLocalCalendar(platform::Now())));
}

void ansi_device::WriteHDR2(std::uint32_t block_length, std::uint32_t record_length) {
    write(FileLabel2("HDR2", block_length, record_length));
}

void ansi_device::WriteEOF2(std::uint32_t block_length, std::uint32_t record_length) {
    write(FileLabel2("EOF2", block_length, record_length));
}
