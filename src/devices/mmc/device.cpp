/*
 * Carries out the drive operations by building a CDB in a local array, joining it with the
 * caller's buffer in a `command` and running it to its end. Most go through `ExecuteCommand`,
 * which throws a status other than 0; `test_unit_ready` returns the word instead. Block length and
 * last block are kept once read, so the first transfer may send a capacity command before its own.
 * The free functions choose a test by transport kind or search the profile list to tell what a
 * drive can do.
 */
#include "devices/mmc/device.h"

#include <stdexcept>

#include "core/util/byte_order.h"
#include "devices/commands/opcodes.h"
#include "devices/mmc/features.h"
#include "devices/recorder/mt_fuji_recorder.h"
#include "devices/recording/drive_tests.h"
#include "feedback/debug_log_file.h"

namespace block_device {
namespace {

using namespace opcode;

constexpr std::uint8_t kDescriptorLength = 28;

// The length is given in bytes but the CDB counts blocks, and the division rounds down. 65,536
// bytes at 2,048 per block make 32 blocks, so bytes 7 and 8 become 0x00 and 0x20. The count field
// has 16 bits, so one command can name at most 65,535 blocks. The address goes into bytes 2 to 5,
// highest byte first.
void FillTransfer(command& transfer, std::uint8_t opcode, std::uint32_t bytes, std::uint32_t address,
                  std::uint32_t block_length) {
    // The block length can come straight from the drive's answer, so zero is caught here before it
    // becomes a divisor.
    if (block_length == 0) QK_X::ThrowQKErr(QK_X::kAssertionCode, "the drive reports blocks of no bytes");
    const auto blocks = static_cast<std::uint16_t>(static_cast<std::int32_t>(bytes) /
                                                   static_cast<std::int32_t>(block_length));
    const std::uint8_t cdb[10] = {opcode,
                                  0,
                                  static_cast<std::uint8_t>(address >> 24),
                                  static_cast<std::uint8_t>(address >> 16),
                                  static_cast<std::uint8_t>(address >> 8),
                                  static_cast<std::uint8_t>(address),
                                  0,
                                  static_cast<std::uint8_t>(blocks >> 8),
                                  static_cast<std::uint8_t>(blocks),
                                  0};
    transfer.set_cdb(cdb);
}

// The first wanted profile ends the search, and an empty list answers false. `wanted` is a plain
// function pointer, so a lambda passed here must not capture anything.
bool ListsProfile(device& drive, bool (*wanted)(std::uint16_t)) {
    feature_set features(drive);
    features.read(feature_set::kOnlyStartingFeature, kProfileListFeature);
    for (const std::uint16_t profile : features.profiles()) {
        if (wanted(profile)) return true;
    }
    return false;
}

}  // namespace

// The other constructor runs first because `get_transport` needs `transport_` to be set. The
// answer is then written straight into `inquiry_`, replacing the empty record.
device::device(const device_id& id) : device(id, inquiry_record{}) {
    const std::int32_t status = get_transport().inquire(id_, inquiry_.bytes);
    if (status != 0) QK_X::ThrowOSErr(status);
}

device::device(const device_id& id, const inquiry_record& inquiry)
    : id_(id), inquiry_(inquiry), transport_(std::make_unique<transport>(id.transport)) {}

device::device() = default;

// The copy opens a transport object of its own, as a `unique_ptr` cannot be shared. Block length,
// last block and fuji state are not taken over, so the copy starts with them unknown and asks the
// drive when they are needed.
device::device(const device& other)
    : id_(other.id_),
      inquiry_(other.inquiry_),
      transport_(std::make_unique<transport>(other.id_.transport)) {}

device& device::operator=(const device& other) {
    if (this == &other) return *this;
    id_ = other.id_;
    inquiry_ = other.inquiry_;
    block_length_ = other.block_length_;
    last_block_ = other.last_block_;
    // `id_` must already hold the new value here, since the transport is made from it.
    transport_ = std::make_unique<transport>(id_.transport);
    return *this;
}

device::~device() = default;

transport& device::get_transport() const {
    if (!transport_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return *transport_;
}

// This bypasses `ExecuteCommand` so that a drive that is not ready gives a word to look at and not
// an exception. A caller can therefore poll with it.
std::int32_t device::test_unit_ready() {
    const std::uint8_t cdb[6] = {kTestUnitReady};
    command ready(*this, cdb, kNoData, {});
    return ready.execute(kNoTimeLimit);
}

std::uint32_t device::block_length() {
    // `refresh_capacity` is virtual and its default sets both values, so asking for one also saves
    // the query for the other. The kept length is answered until it is set or refreshed again.
    if (block_length_ == kUnknown) refresh_capacity();
    return block_length_;
}

std::uint32_t device::last_block() {
    // A last block of 0xFFFFFFFF equals `kUnknown`, so after such an answer the drive is asked
    // again at each call.
    if (last_block_ == kUnknown) refresh_capacity();
    return last_block_;
}

void device::mode_sense(std::uint8_t page, std::span<std::uint8_t> buffer) {
    // The allocation length is a single byte of the CDB, so the buffer must not exceed 255 bytes
    // for it to state the true size.
    const std::uint8_t cdb[6] = {kModeSense6, 0, page, 0, static_cast<std::uint8_t>(buffer.size()), 0};
    command sense(*this, cdb, kDataIn, buffer);
    ExecuteCommand(sense);
}

void device::request_sense(std::span<std::uint8_t> buffer) {
    const std::uint8_t cdb[6] = {kRequestSense, 0, 0, 0, static_cast<std::uint8_t>(buffer.size()), 0};
    command sense(*this, cdb, kDataIn, buffer);
    ExecuteCommand(sense);
}

// No CDB is set: the command serves only to reach the back end's `reset_device`, whose result is
// not passed to the caller.
void device::reset() {
    command reset(*this, kNoData, {});
    reset.reset_device();
}

void device::fill_read10(command& read, std::uint32_t bytes, std::uint32_t address) {
    FillTransfer(read, kRead10, bytes, address, block_length());
}

void device::fill_write10(command& write, std::uint32_t bytes, std::uint32_t address) {
    FillTransfer(write, kWrite10, bytes, address, block_length());
}

// `bytes` is the total over all the buffers, and it sets both the length of the transfer and the
// block count in the CDB.
void device::read_list(std::uint32_t bytes, void* buffers, std::uint32_t count, std::uint32_t address) {
    command read(*this, kDataIn, buffers, count, bytes);
    // This may query the capacity with a separate command, which is why it comes before `read` is
    // started.
    fill_read10(read, bytes, address);
    ExecuteCommand(read);
}

void device::read(std::span<std::uint8_t> bytes, std::uint32_t address) {
    command read(*this, kDataIn, bytes);
    fill_read10(read, static_cast<std::uint32_t>(bytes.size()), address);
    ExecuteCommand(read);
}

void device::write_list(std::uint32_t bytes, void* buffers, std::uint32_t count, std::uint32_t address) {
    command write(*this, kDataOut, buffers, count, bytes);
    fill_write10(write, bytes, address);
    ExecuteCommand(write);
}

void device::write(std::span<const std::uint8_t> bytes, std::uint32_t address) {
    // The command only reads the buffer of a data-out transfer.
    command write(*this, kDataOut, std::span(const_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    fill_write10(write, static_cast<std::uint32_t>(bytes.size()), address);
    ExecuteCommand(write);
}

void device::ExecuteCommand(command& command) { check_status(command.execute(kNoTimeLimit)); }

void device::check_status(std::int32_t status) {
    if (status != 0) QK_X::ThrowOSErr(status);
}

void device::mode_sense_descriptor() {
    std::uint8_t answer[kDescriptorLength] = {};
    const std::uint8_t cdb[6] = {kModeSense6, 0, 0, 0, kDescriptorLength, 0};
    command sense(*this, cdb, kDataIn, answer);
    ExecuteCommand(sense);
    last_block_ = LoadBigEndian<std::uint32_t>(answer + 4);
    // The block length takes three bytes, at offsets 9 to 11: 00 08 00 stands for 2,048.
    block_length_ = LoadBigEndian<std::uint32_t, 3>(answer + 9);
}

void device::read_capacity10() {
    std::uint8_t answer[8] = {};
    const std::uint8_t cdb[10] = {kReadCapacity10};
    command capacity(*this, cdb, kDataIn, answer);
    ExecuteCommand(capacity);
    // The answer holds the address of the last block, not a count: 0x00057E3F is 359,999, which
    // means 360,000 blocks. Both members are set only after the command succeeded, so a failure
    // leaves the earlier values in place.
    last_block_ = LoadBigEndian<std::uint32_t>(answer);
    block_length_ = LoadBigEndian<std::uint32_t>(answer + 4);
}

record_device::speed_iterator& record_device::speed_iterator::operator++() {
    // With three speeds, indexes 0 to 2 may step and 3 is the end. A step from 3 would give 4 and
    // throws before `index_` changes.
    if (index_ + 1 > drive_->write_speeds_.size()) QK_X::ThrowDVDErr(1, "Iterator error");
    ++index_;
    return *this;
}

std::uint32_t transport_kind(const device& drive) { return drive.get_transport().kind(); }

// For `kOstremTransport` the answer is true without a question to the drive; the other two kinds
// share one test.
bool isWinDevice(device& drive) {
    switch (transport_kind(drive)) {
        case kPadusTransport:
        case kImapiTransport: return recording::can_write(drive);
        case kOstremTransport: return true;
        default: throw std::runtime_error("Unknown Transport");
    }
}

bool isReadDevice(device& drive) {
    switch (transport_kind(drive)) {
        case kPadusTransport:
        case kImapiTransport: return recording::can_read(drive);
        case kOstremTransport: return true;
        default: throw std::runtime_error("Unknown Transport");
    }
}

bool is_fuji_device(device& drive) {
    // Once the state is known, no command is sent and the kept result of the probe is the answer.
    if (drive.fuji_state() != -1) {
        CDebugLogFile::WriteLine(drive.fuji_state() == 1 ? "Assuming fuji device\n"
                                                         : "Assuming NOT fuji device\n");
        return drive.fuji_state() == 1;
    }
    mt_fuji_recorder recorder(drive.id(), drive.inquiry_data());
    if (!recorder.probe()) {
        CDebugLogFile::WriteLine("Is Fuji set to 0");
        drive.set_fuji_state(0);
        return false;
    }
    CDebugLogFile::WriteLine("Is Fuji set to 1");
    // The state is kept before the profile list is read, so an error thrown there does not lead to
    // a second probe.
    drive.set_fuji_state(1);
    return ListsProfile(drive, is_recordable_profile);
}

bool lists_cd_profile(device& drive) { return ListsProfile(drive, is_cd_profile); }
bool lists_dvd_r_profile(device& drive) { return ListsProfile(drive, is_dvd_r_profile); }
bool lists_dvd_plus_rw_profile(device& drive) {
    return ListsProfile(drive, [](std::uint16_t profile) { return profile == kDvdPlusRw; });
}

}  // namespace block_device
