/*
 * Carries one drive command from its request block to a single result word. The constructor and
 * set_cdb fill the block, start sends it through the device's transport, wait blocks on the
 * completion event, and status reads the outcome out of the block. execute runs these in order and
 * folds the request, host adapter and target statuses into one number. The block points at this
 * object's own event and at the caller's data, so both must stay in place while a request is
 * pending.
 */
#include "devices/aspi/padus_command.h"

#include <algorithm>
#include <cinttypes>

#include "devices/aspi/aspi_library.h"
#include "devices/mmc/device.h"
#include "devices/transport/transport.h"
#include "feedback/debug_log_file.h"
#include "platform/clock.h"

namespace block_device {
namespace {

using namespace aspi;

constexpr std::size_t kRequestCdbSize = 12;
constexpr std::uint8_t kLunBitsMask = 0x1F;
constexpr std::uint8_t kCheckCondition = 2;
constexpr std::uint8_t kIncorrectLengthBit = 0x20;
constexpr std::size_t kTracedBytes = 64;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

// The event flag is always set, because wait relies on the completion event. A direction with both
// low bits set gets neither data flag.
std::uint8_t FlagsFor(std::uint32_t direction, bool list) {
    std::uint8_t flags = kFlagPostEvent;
    if ((direction & 3) != 3) {
        if (direction & kDataIn) flags |= kFlagDataIn;
        if (direction & kDataOut) flags |= kFlagDataOut;
    }
    if (direction & kWithResidual) flags |= kFlagResidual;
    if (list) flags |= kFlagList;
    return flags;
}

// Ticks of the trace are 32-bit milliseconds of the platform clock.
std::uint32_t Ticks() {
    return static_cast<std::uint32_t>(platform::MonotonicMicroseconds() / kMicrosecondsPerMillisecond);
}

// Only requests update this. A request at tick 1000 answered at 1040 is logged as "1040(40)", the
// time the command took; a next request at 1100 shows 100, the time since the last request.
// Unsigned subtraction keeps the difference right when the 32-bit tick wraps.
std::uint32_t previous_request_tick = 0;

// Prints the full length but at most 64 bytes, so a 2048-byte transfer shows datalen=2048 and its
// first 64.
void TraceData(const scsi_request& request) {
    if (request.data_length == 0 || !request.data) return;
    CDebugLogFile::Printf("          datalen=%u ", request.data_length);
    const std::size_t shown = std::min<std::size_t>(request.data_length, kTracedBytes);
    for (std::size_t i = 0; i < shown; ++i) CDebugLogFile::Printf("%02X ", request.data[i]);
    CDebugLogFile::Printf("\n");
}

}  // namespace

// 1 means still pending, which tells execute to wait, and 0 means done. A status n without a case
// of its own becomes -n, so the number can still be read from the result.
std::int32_t map_request_status(std::uint8_t status) {
    switch (status) {
        case kPending: return 1;
        case kDone: return 0;
        case kError: return status::kRequestError;
        case kInvalidHostAdapter: return status::kInvalidHostAdapter;
        case kNoDevice: return status::kNoDevice;
        case kBufferTooBig: return status::kTransferTooLarge;
        default: return -static_cast<std::int32_t>(status);
    }
}

std::int32_t map_host_adapter_status(std::uint32_t status) {
    switch (status) {
        case 0: return 0;
        case kHostTimeOut:
        case kHostCommandTimeOut: return status::kHostTimeOut;
        case kHostSenseFailed: return status::kSenseFetchFailed;
        case kHostSelectionTimeOut: return status::kSelectionTimeOut;
        case kHostDataOverrun: return status::kDataOverrun;
        default: return -static_cast<std::int32_t>(status);
    }
}

padus_command::padus_command(device& target, std::uint32_t direction, std::uint8_t* data,
                             std::uint32_t length, bool list)
    : base_command(target) {
    const device_id& id = target.id();
    request_.host_adapter = static_cast<std::uint8_t>(id.bus);
    request_.target = id.target;
    request_.lun = id.lun;
    request_.flags = FlagsFor(direction, list);
    request_.completion = &completion_;
    request_.data_length = length;
    request_.data = data;
}

// Bytes beyond kMaxCdb are cut off. Clearing first keeps the tail of a longer earlier command out
// of a shorter one.
void padus_command::set_cdb(std::span<const std::uint8_t> cdb) {
    const std::size_t length = std::min(cdb.size(), kMaxCdb);
    request_.cdb.fill(0);
    std::copy_n(cdb.begin(), length, request_.cdb.begin());
    request_.cdb_length = static_cast<std::uint8_t>(length);
}

// Copies at most 12 bytes and answers how many; the rest of `out` is left as it was.
std::uint8_t padus_command::get_cdb(std::span<std::uint8_t, kMaxCdb> out) const {
    const std::uint8_t length = std::min<std::uint8_t>(request_.cdb_length, kRequestCdbSize);
    std::copy_n(request_.cdb.begin(), length, out.begin());
    return length;
}

std::int32_t padus_command::start(std::uint32_t timeout_ms) {
    timeout_ms_ = timeout_ms;
    request_.timeout_ms = timeout_ms;
    request_.sense.fill(0);
    // An event still set from an earlier command would end the next wait at once, so it is cleared
    // before sending. The old sense bytes go for the same reason: status must not read them as
    // this command's.
    completion_.reset();
    started_at_ = platform::MonotonicMicroseconds();
    return target().get_transport().send(*this, timeout_ms);
}

std::int32_t padus_command::execute(std::uint32_t timeout_ms) {
    // Clears both places of the unit number: the block's field, filled by the constructor, and the
    // top three bits of CDB byte 1, where 0xE1 becomes 0x01. The trace follows, so the log shows
    // the bytes as sent.
    request_.lun = 0;
    // The old LUN field, which no command here uses.
    request_.cdb[1] &= kLunBitsMask;
    trace_request();

    std::int32_t result = map_request_status(static_cast<std::uint8_t>(start(timeout_ms)));
    if (result == 1) {
        // A command that gave no answer in time is withdrawn before returning, since the pending
        // request still refers to this object.
        if (wait() != 0) {
            abort();
            trace_result(status::kNoAnswer);
            return status_ = status::kNoAnswer;
        }
        result = map_request_status(request_.status);
        // A plain request error goes on, because its cause lies in the host adapter and target
        // statuses. Other failures are final here.
        if (result != 0 && result != status::kRequestError) {
            trace_result(result);
            return status_ = result;
        }
        result = map_host_adapter_status(request_.host_status);
    }
    // Stored first because status() starts from it: a 0 here can still turn into a target status
    // or a sense word.
    status_ = result;
    const std::int32_t word = status();
    trace_result(word);
    return word;
}

std::int32_t padus_command::wait() {
    if (!pending()) return 0;
    if (timeout_ms_ == kNoTimeLimit) return completion_.wait(DidedBinarySemaphore::kInfinite);
    // The time-out counts from the start of the command.
    const std::uint64_t deadline = started_at_ + timeout_ms_ * kMicrosecondsPerMillisecond;
    const std::uint64_t now = platform::MonotonicMicroseconds();
    // With a time-out of 5000 ms and a call 2000 ms after the start, 3000 ms are left. A deadline
    // already past gives 0 instead of wrapping to a huge unsigned wait.
    const auto left =
        now >= deadline ? 0 : static_cast<std::uint32_t>((deadline - now) / kMicrosecondsPerMillisecond);
    // The event alone is not enough: the block must also have left its pending state.
    return completion_.wait(left) == 0 && !pending() ? 0 : -1;
}

// The sense bytes are copied on each call but marked valid only after a check condition. The
// target's status counts only when nothing more specific went wrong before it; otherwise the
// stored result stands.
std::int32_t padus_command::status(sense_data* out) {
    std::copy(request_.sense.begin(), request_.sense.end(), sense_.bytes.begin());
    sense_.valid = request_.target_status == kCheckCondition;
    if (out) *out = sense_;
    if (status_ == status::kRequestError || (status_ == 0 && request_.target_status != 0)) {
        if (request_.target_status != kCheckCondition) return request_.target_status;
        // Tested before the sense key, so a transfer of the wrong length is reported as that,
        // whatever key comes with it.
        if (request_.sense[2] & kIncorrectLengthBit) return status::kIncorrectLength;
        return sense_triple{sense_.key(), sense_.asc(), sense_.ascq()}.word();
    }
    return status_;
}

// Names the request by the address of its block, and answers 0 whatever the manager reports.
std::int32_t padus_command::abort() {
    abort_request withdraw{.host_adapter = request_.host_adapter, .request = &request_};
    send_request(withdraw);
    return 0;
}

std::int32_t padus_command::reset_device() {
    reset_request reset{.host_adapter = request_.host_adapter,
                        .target = request_.target,
                        .lun = request_.lun,
                        .completion = &completion_};
    // This is the request status byte as reported, not a word from map_request_status.
    return send_request(reset);
}

void padus_command::trace_request() const {
    if (!CDebugLogFile::GetLogFP()) return;
    const std::uint32_t now = Ticks();
    CDebugLogFile::Printf("%u(%u)->", now, now - previous_request_tick);
    previous_request_tick = now;
    for (std::size_t i = 0; i < request_.cdb_length; ++i) CDebugLogFile::Printf("%X ", request_.cdb[i]);
    CDebugLogFile::Printf("\n");
    // Data going out is known now and logged with the request; data coming in is logged by
    // trace_result, once the drive has filled the buffer.
    if (request_.flags & kFlagDataOut) TraceData(request_);
    CDebugLogFile::AfterWrite();
}

void padus_command::trace_result(std::int32_t result) const {
    if (!CDebugLogFile::GetLogFP()) return;
    const std::uint32_t now = Ticks();
    CDebugLogFile::Printf("%u(%u)<-%8X\n", now, now - previous_request_tick, static_cast<unsigned>(result));
    if (request_.flags & kFlagDataIn) TraceData(request_);
    CDebugLogFile::AfterWrite();
}

}  // namespace block_device
