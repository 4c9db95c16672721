/*
 * Serves a drive model over a Unix stream socket. One thread accepts connections and starts a
 * thread for each, which checks the greeting, settles exclusive use, then reads command frames,
 * asks the model and sends answer frames. The model logs a command and looks for a fault, may wait
 * at a hold, and only then calls the virtual Serve. Faults and log share one mutex, the hold has
 * its own, and the server guards its connection list and owner with a third.
 */
#include "support/drives/drive_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace drives {
namespace {

constexpr std::uint32_t kGreeting = 0x47534444;
constexpr std::uint32_t kExclusive = 1;
constexpr std::size_t kCdbField = 16;
// Length byte, CDB field, direction byte, transfer length and time-out: 1 + 16 + 1 + 4 + 4 = 26
// bytes.
constexpr std::size_t kCommandHeader = 1 + kCdbField + 1 + 4 + 4;

constexpr std::uint8_t kRead10 = 0x28;
constexpr std::uint8_t kWrite10 = 0x2A;

std::uint32_t Little32(const std::uint8_t* bytes) {
    // The top byte is cast before the shift, since a promoted byte of 0x80 or more would reach the
    // sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void AppendLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A stream may deliver a frame in pieces, so this loops until all bytes are in. False means that
// the peer closed or an error came; a signal only repeats the call.
bool ReceiveAll(int connection, std::uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = recv(connection, bytes + done, size - done, 0);
        if (count <= 0) {
            if (count < 0 && errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool SendAll(int connection, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return, where SIGPIPE would
        // end the test process.
        const ssize_t count = send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (count <= 0) {
            if (count < 0 && errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// Reads the ten-byte layout, with the first block in bytes 2 to 5 and the count in 7 and 8. First
// 100 and count 16 reach blocks 100 to 115; a count of 0 is taken as one block.
bool ReachesBlock(const Command& command, std::uint32_t block) {
    if (command.cdb.size() < 10) return false;
    const std::uint32_t first = Get32(&command.cdb[2]);
    const std::uint32_t count = Get16(&command.cdb[7]);
    return first <= block && block < first + std::max<std::uint32_t>(count, 1);
}

}  // namespace

std::uint32_t Get16(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0] << 8 | bytes[1]);
}
std::uint32_t Get32(const std::uint8_t* bytes) { return Get16(bytes) << 16 | Get16(bytes + 2); }
void Put16(std::uint8_t* bytes, std::uint32_t value) {
    bytes[0] = static_cast<std::uint8_t>(value >> 8);
    bytes[1] = static_cast<std::uint8_t>(value);
}
void Put32(std::uint8_t* bytes, std::uint32_t value) {
    Put16(bytes, value >> 16);
    Put16(bytes + 2, value);
}

Answer Answer::Check(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
    Answer answer{.status = 2, .sense_length = 18};
    // 0x70 marks a current error. The 10 in byte 7 counts the bytes that follow it, which gives
    // the length of 18.
    answer.sense[0] = 0x70;
    answer.sense[2] = key;
    answer.sense[7] = 10;
    answer.sense[12] = asc;
    answer.sense[13] = ascq;
    return answer;
}

Answer DriveModel::Handle(const Command& command) {
    {
        // The lock ends with this block, before the wait and the virtual Serve: a held command
        // must not keep other threads from the log, and a Serve that locks mutex_ itself would
        // deadlock. Logging comes first, so a command that a fault answers is logged too.
        const std::scoped_lock lock(mutex_);
        log_.push_back(command.cdb);
        if (clock_) stamps_.push_back(clock_());
        for (auto fault = faults_.begin(); fault != faults_.end(); ++fault) {
            // The earliest added fault that fits wins. One that is used up stays in the list with
            // a count of 0, and a negative count never runs down.
            if (fault->opcode != command.opcode() || fault->times == 0) continue;
            const bool transfer = command.opcode() == kRead10 || command.opcode() == kWrite10;
            if (fault->from_block && !(transfer && ReachesBlock(command, *fault->from_block))) continue;
            if (fault->times > 0) --fault->times;
            return fault->answer;
        }
    }
    WaitIfHeld(command);
    return Serve(command);
}

void DriveModel::WaitIfHeld(const Command& command) {
    std::unique_lock lock(hold_mutex_);
    const bool transfer = command.opcode() == kRead10 || command.opcode() == kWrite10;
    if (!hold_ || hold_->opcode != command.opcode() || (transfer && !ReachesBlock(command, hold_->block)))
        return;
    holding_ = true;
    hold_changed_.notify_all();
    // Waiting gives up hold_mutex_, so that Holding and Release can run meanwhile. The condition
    // sends a spurious wake-up back to sleep.
    hold_changed_.wait(lock, [&] { return !hold_; });
    holding_ = false;
}

void DriveModel::HoldAt(std::uint8_t opcode, std::uint32_t block) {
    const std::scoped_lock lock(hold_mutex_);
    hold_ = Hold{opcode, block};
}

bool DriveModel::Holding() const {
    const std::scoped_lock lock(hold_mutex_);
    return holding_;
}

void DriveModel::Release() {
    const std::scoped_lock lock(hold_mutex_);
    hold_.reset();
    hold_changed_.notify_all();
}

void DriveModel::AddFault(Fault fault) {
    const std::scoped_lock lock(mutex_);
    faults_.push_back(std::move(fault));
}

void DriveModel::ClearFaults() {
    const std::scoped_lock lock(mutex_);
    faults_.clear();
}

std::vector<std::vector<std::uint8_t>> DriveModel::Log() const {
    const std::scoped_lock lock(mutex_);
    return log_;
}

void DriveModel::StampWith(std::function<std::uint64_t()> clock) {
    const std::scoped_lock lock(mutex_);
    clock_ = std::move(clock);
    stamps_.clear();
}

std::vector<std::uint64_t> DriveModel::Stamps() const {
    const std::scoped_lock lock(mutex_);
    return stamps_;
}

std::vector<std::uint8_t> DriveModel::Opcodes() const {
    std::vector<std::uint8_t> opcodes;
    // Log returns a copy made under the lock, so the loop needs none. An empty CDB counts as 0, as
    // in Command::opcode.
    for (const auto& cdb : Log()) opcodes.push_back(cdb.empty() ? 0 : cdb[0]);
    return opcodes;
}

void DriveModel::ClearLog() {
    const std::scoped_lock lock(mutex_);
    log_.clear();
    // Both lists go together, so that old stamps are not paired with new entries.
    stamps_.clear();
}

DriveServer::DriveServer(std::string path, DriveModel& model, std::uint32_t max_transfer)
    : path_(std::move(path)), model_(model), max_transfer_(max_transfer) {
    sockaddr_un address{.sun_family = AF_UNIX};
    // The array has to hold the closing zero as well, so on Linux, with 108 bytes, a path may have
    // 107.
    if (path_.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path_);
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    // A socket file left at this path would make bind fail.
    unlink(path_.c_str());
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot serve a drive at " + path_ + ": " + std::strerror(errno));
    }
    // Started last, because the thread polls the listener and the pipe at once.
    acceptor_ = std::thread([this] { Accept(); });
}

DriveServer::~DriveServer() {
    // Set before the byte is written, so that the acceptor sees it once the pipe wakes it. The
    // acceptor is joined first, and after that no connection or thread is added.
    stopping_ = true;
    (void)!write(wake_[1], "x", 1);
    acceptor_.join();
    {
        const std::scoped_lock lock(connections_mutex_);
        // Shutdown ends a blocked recv, so each Serve leaves its loop and closes its own
        // descriptor.
        for (const int connection : connections_) shutdown(connection, SHUT_RDWR);
    }
    // Joined without the lock, which each Serve takes on its way out. A command still held in the
    // model keeps its thread from ending, so Release has to come before destruction.
    for (std::thread& thread : threads_) thread.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
    unlink(path_.c_str());
}

void DriveServer::Accept() {
    while (!stopping_) {
        pollfd entries[] = {{.fd = listener_, .events = POLLIN}, {.fd = wake_[0], .events = POLLIN}};
        // The wake byte is never read, so the pipe stays readable and the loop goes straight back
        // to its stopping_ test.
        if (poll(entries, 2, -1) < 0 || entries[1].revents) continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        const std::scoped_lock lock(connections_mutex_);
        connections_.push_back(connection);
        threads_.emplace_back([this, connection] { Serve(connection); });
    }
}

void DriveServer::Serve(int connection) {
    std::uint8_t greeting[8];
    if (ReceiveAll(connection, greeting, sizeof greeting) && Little32(greeting) == kGreeting) {
        const bool exclusive = Little32(greeting + 4) & kExclusive;
        int error = 0;
        {
            // A connection whose peer has hung up, and whose thread has not seen it yet, holds nothing: a
            // closed node lets go of the drive at once, exclusive or not.
            const std::scoped_lock lock(connections_mutex_);
            // With a time-out of 0, poll returns 0 when nothing has happened; a peer that hung up
            // makes it return 1.
            const auto open = [](int other) {
                pollfd entry{.fd = other, .events = POLLRDHUP};
                return poll(&entry, 1, 0) == 0;
            };
            int open_count = 0;
            for (const int other : connections_)
                if (other == connection || open(other)) ++open_count;
            const int owner = exclusive_owner_;
            // A live owner shuts out everyone, and exclusive use needs the drive to itself. With
            // two plain connections open, a third that asks for exclusive use counts 3 and gets
            // EBUSY, while a plain one gets in.
            if ((owner >= 0 && open(owner)) || (exclusive && open_count > 1)) {
                error = EBUSY;
            } else if (exclusive) {
                exclusive_owner_ = connection;
            }
        }
        std::vector<std::uint8_t> reply;
        AppendLittle(reply, static_cast<std::uint32_t>(error), 4);
        // A refusal is the error code alone, four bytes; only success adds the transfer limit.
        if (error == 0) AppendLittle(reply, max_transfer_, 4);
        if (SendAll(connection, reply) && error == 0) {
            std::uint8_t header[kCommandHeader];
            while (ReceiveAll(connection, header, sizeof header)) {
                Command command;
                // The first byte is the CDB's length, cut to the 16 bytes that the field holds.
                command.cdb.assign(header + 1, header + 1 + std::min<std::size_t>(header[0], kCdbField));
                command.direction = static_cast<Direction>(header[1 + kCdbField]);
                command.transfer_length = Little32(header + 2 + kCdbField);
                command.timeout_ms = Little32(header + 6 + kCdbField);
                if (command.direction == Direction::ToDrive) {
                    // The payload has to be taken off the stream whole, or the next header would
                    // be read from the middle of it.
                    command.data_out.resize(command.transfer_length);
                    if (!ReceiveAll(connection, command.data_out.data(), command.data_out.size())) break;
                }
                Answer answer = model_.Handle(command);
                if (answer.silent) continue;
                if (command.direction != Direction::FromDrive) answer.data_in.clear();
                if (answer.data_in.size() > command.transfer_length)
                    answer.data_in.resize(command.transfer_length);
                // A residual set by the model stands; otherwise the shortfall is reported. If 96
                // bytes were asked for and 36 came, it is 60.
                if (answer.residual == 0 && command.direction == Direction::FromDrive)
                    answer.residual =
                        static_cast<std::int32_t>(command.transfer_length - answer.data_in.size());
                std::vector<std::uint8_t> out{answer.status};
                AppendLittle(out, answer.host_status, 2);
                out.push_back(answer.sense_length);
                // The whole sense array goes out whatever its used length, so the data always
                // starts at byte 44: 1 + 2 + 1 + 32 + 4 + 4.
                out.insert(out.end(), answer.sense.begin(), answer.sense.end());
                AppendLittle(out, static_cast<std::uint32_t>(answer.residual), 4);
                AppendLittle(out, static_cast<std::uint32_t>(answer.data_in.size()), 4);
                out.insert(out.end(), answer.data_in.begin(), answer.data_in.end());
                if (!SendAll(connection, out)) break;
            }
        }
    }
    // The entry and the ownership go before the descriptor is closed, under one lock. The system
    // may give the same number to the next connection, which would otherwise inherit them.
    const std::scoped_lock lock(connections_mutex_);
    if (exclusive_owner_ == connection) exclusive_owner_ = -1;
    std::erase(connections_, connection);
    close(connection);
}

}  // namespace drives
