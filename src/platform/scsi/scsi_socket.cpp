/*
 * Carries SCSI commands over a Unix stream socket as little-endian frames and turns each answer
 * into a ScsiOutcome. Connect runs the handshake at once; after that, Execute writes a frame,
 * reads the fixed answer header and then as many data bytes as the header announces. The
 * descriptor is the shared state: -1 means no connection, a failed or timed-out exchange puts it
 * back there, and the next Execute connects again first. Exchanges must not overlap on one
 * connection, since nothing in an answer names the command it belongs to.
 */
#include "platform/scsi/scsi_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/system_call.h"

namespace platform {
namespace {

constexpr std::uint32_t kGreeting = 0x47534444;  // "DDSG", little-endian
constexpr std::uint32_t kExclusiveFlag = 1;
constexpr std::size_t kCdbField = 16;
// 44 bytes: status at 0, host status at 1, sense length at 3, sense at 4, residual at 36, data-in
// length at 40. Execute reads by these offsets, so both must change together.
constexpr std::size_t kAnswerHeader = 1 + 2 + 1 + ScsiOutcome::kSenseSize + 4 + 4;

// A test may hold the platform clock still and move it by hand, so a wait with a time-out wakes this often
// to look at it.
constexpr int kClockLookMilliseconds = 20;
constexpr std::uint64_t kMicrosecondsPerMillisecond = 1000;

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kInquiryLength = 36;
constexpr std::uint8_t kPeripheralTypeMask = 0x1F;
constexpr std::uint32_t kInquiryTimeout = 10000;

class FrameWriter {
public:
    void Byte(std::uint8_t value) { bytes_.push_back(value); }
    void Word(std::uint32_t value) {
        // Lowest byte first whatever the machine's own order, so the greeting 0x47534444 goes out
        // as 44 44 53 47.
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<std::uint8_t>(value >> shift));
    }
    void Bytes(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // The span points into the writer's buffer and holds only until the next append or the
    // writer's end.
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

std::uint32_t ReadWord(const std::uint8_t* bytes) {
    // The top byte is made unsigned before its shift, because 0x80 or more moved up by 24 does not
    // fit a signed int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::optional<std::uint64_t> DeadlineAfter(std::uint32_t timeout_ms) {
    if (timeout_ms == kNoScsiTimeout) return std::nullopt;
    // The factor is 64 bits wide, so the product cannot wrap: 10000 ms adds 10000000 microseconds.
    return MonotonicMicroseconds() + timeout_ms * kMicrosecondsPerMillisecond;
}

// 0 once the socket has something to read, ETIMEDOUT when the deadline has passed first.
Errno AwaitReadable(int descriptor, std::optional<std::uint64_t> deadline) {
    pollfd entry{.fd = descriptor, .events = POLLIN};
    while (true) {
        if (deadline && MonotonicMicroseconds() >= *deadline) return ETIMEDOUT;
        // A result of 0 only means that one slice has passed, so the loop goes back to the clock.
        // Without a deadline, -1 lets poll sleep until something happens.
        const int ready = Uninterrupted(poll, &entry, 1, deadline ? kClockLookMilliseconds : -1);
        if (ready < 0) return errno;
        if (ready > 0) return 0;
    }
}

// Fills the whole span or fails. The deadline is a point in time shared by all pieces, so an
// answer that trickles in cannot stretch the wait. An empty span succeeds without touching the
// socket.
Errno Receive(int descriptor, std::span<std::uint8_t> bytes, std::optional<std::uint64_t> deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (const Errno error = AwaitReadable(descriptor, deadline)) return error;
        const ssize_t count = Uninterrupted(recv, descriptor, bytes.data() + done, bytes.size() - done, 0);
        // A drive that has gone away closes its end.
        if (count == 0) return ENXIO;
        if (count < 0) return errno;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

Errno Send(int descriptor, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A stream socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // closed peer into EPIPE, where a SIGPIPE would by default end the process.
        const ssize_t count =
            Uninterrupted(send, descriptor, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (count < 0) return errno == EPIPE || errno == ECONNRESET ? ENXIO : errno;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

// A socket that nobody serves any more is a drive that has gone.
Errno AsGoneDrive(Errno error) {
    return error == ECONNREFUSED || error == ENOENT || error == ECONNRESET ? ENXIO : error;
}

}  // namespace

bool IsSocket(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

Result<std::unique_ptr<ScsiSocket>> ScsiSocket::Connect(const std::string& path, bool exclusive) {
    std::unique_ptr<ScsiSocket> socket(new ScsiSocket(path, exclusive));
    if (const Errno error = socket->Reconnect()) return {error};
    return {0, std::move(socket)};
}

ScsiSocket::~ScsiSocket() { Disconnect(); }

void ScsiSocket::Disconnect() {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = -1;
}

Errno ScsiSocket::Reconnect() {
    Disconnect();
    sockaddr_un address{.sun_family = AF_UNIX};
    // Equal length is refused too, because the copy below includes the closing zero.
    if (path_.size() >= sizeof address.sun_path) return ENAMETOOLONG;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);

    descriptor_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor_ < 0) return errno;
    if (Uninterrupted(connect, descriptor_, reinterpret_cast<const sockaddr*>(&address),
                      static_cast<socklen_t>(sizeof address)) < 0) {
        // Saved first, since close may overwrite errno.
        const Errno error = errno;
        Disconnect();
        return error;
    }

    FrameWriter greeting;
    greeting.Word(kGreeting);
    greeting.Word(exclusive_ ? kExclusiveFlag : 0);
    std::uint8_t answer[4];
    Errno error = Send(descriptor_, greeting.bytes());
    if (!error) error = Receive(descriptor_, answer, std::nullopt);
    if (!error) error = static_cast<Errno>(ReadWord(answer));
    // A refusal such as EBUSY ends the answer after its first word, so the transfer limit is read
    // only after a 0.
    if (!error) error = Receive(descriptor_, answer, std::nullopt);
    if (!error) max_transfer_ = ReadWord(answer);
    if (error) Disconnect();
    return error;
}

ScsiOutcome ScsiSocket::Execute(std::span<const std::uint8_t> cdb, ScsiDirection direction,
                                std::span<std::uint8_t> data, std::uint32_t timeout_ms) {
    // The copy into the 16-byte field below has no bound of its own.
    if (cdb.size() > kCdbField) return {.error = EINVAL};
    // As the generic driver does for a transfer beyond its queue's limit.
    if (max_transfer_ > 0 && data.size() > max_transfer_) return {.error = EINVAL};
    if (descriptor_ < 0) {
        if (const Errno error = Reconnect()) return {.error = AsGoneDrive(error)};
    }

    FrameWriter frame;
    frame.Byte(static_cast<std::uint8_t>(cdb.size()));
    std::uint8_t field[kCdbField] = {};
    std::ranges::copy(cdb, field);
    frame.Bytes(field);
    frame.Byte(static_cast<std::uint8_t>(direction));
    frame.Word(static_cast<std::uint32_t>(data.size()));
    frame.Word(timeout_ms);

    // Taken before the frame is sent, so the time spent sending counts against the time-out.
    const auto deadline = DeadlineAfter(timeout_ms);
    std::uint8_t header[kAnswerHeader];
    // The data goes from the caller's buffer, after the frame's fields.
    Errno error = Send(descriptor_, frame.bytes());
    if (!error && direction == ScsiDirection::ToDevice) error = Send(descriptor_, data);
    if (!error) error = Receive(descriptor_, header, deadline);
    if (error == ETIMEDOUT) {
        Disconnect();
        return {.timed_out = true};
    }

    ScsiOutcome outcome;
    if (!error) {
        outcome.status = header[0];
        outcome.host_status = static_cast<std::uint16_t>(header[1] | header[2] << 8);
        // Clamped to the array: an announced length of 200 becomes 32.
        outcome.sense_length = std::min<std::uint8_t>(header[3], ScsiOutcome::kSenseSize);
        std::copy_n(header + 4, ScsiOutcome::kSenseSize, outcome.sense.begin());
        outcome.residual = static_cast<std::int32_t>(ReadWord(header + 4 + ScsiOutcome::kSenseSize));
        const std::uint32_t incoming = ReadWord(header + 8 + ScsiOutcome::kSenseSize);
        // The announced length must fit the caller's buffer: 512 bytes for a buffer of 36 is a
        // protocol error. The unread bytes would be taken for the next answer, so the connection
        // is dropped below.
        if (incoming > data.size() || (incoming > 0 && direction != ScsiDirection::FromDevice)) {
            error = EPROTO;
        } else {
            error = Receive(descriptor_, data.first(incoming), deadline);
        }
    }
    if (error) {
        Disconnect();
        return {.error = AsGoneDrive(error), .timed_out = error == ETIMEDOUT};
    }
    return outcome;
}

std::uint8_t ScsiSocket::PeripheralType() {
    const std::uint8_t cdb[] = {kInquiry, 0, 0, 0, kInquiryLength, 0};
    std::uint8_t answer[kInquiryLength] = {};
    const ScsiOutcome outcome = Execute(cdb, ScsiDirection::FromDevice, answer, kInquiryTimeout);
    if (outcome.error || outcome.timed_out || outcome.status != 0) return kPeripheralTypeMask;
    // The low five bits of the first INQUIRY byte hold the type; 0x85 gives 0x05. The mask itself,
    // 0x1F, doubles as the unknown type returned above.
    return answer[0] & kPeripheralTypeMask;
}

}  // namespace platform
