#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Drives that tests talk to over a Unix socket, in the frames of the engine's SCSI layer. Nothing here
// uses the engine: the frame layout is written out again from its description.
namespace drives {

enum class Direction : std::uint8_t { None = 0, FromDrive = 1, ToDrive = 2 };

struct Command {
    std::vector<std::uint8_t> cdb;
    Direction direction = Direction::None;
    std::uint32_t transfer_length = 0;
    std::uint32_t timeout_ms = 0;
    std::vector<std::uint8_t> data_out;

    std::uint8_t opcode() const { return cdb.empty() ? 0 : cdb[0]; }
};

struct Answer {
    std::uint8_t status = 0;
    std::uint16_t host_status = 0;
    std::array<std::uint8_t, 32> sense{};
    std::uint8_t sense_length = 0;
    std::int32_t residual = 0;
    std::vector<std::uint8_t> data_in;
    /// No answer at all: the engine's time-out has to end the command.
    bool silent = false;

    static Answer Good(std::vector<std::uint8_t> data = {}) { return {.data_in = std::move(data)}; }
    /// CHECK CONDITION with fixed-format sense data.
    static Answer Check(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq);
};

/// A fault that the next `times` commands of one opcode meet (-1: all of them). With `from_block`, only a
/// READ(10) or WRITE(10) whose blocks reach that block meets it.
struct Fault {
    std::uint8_t opcode = 0;
    int times = -1;
    Answer answer;
    std::optional<std::uint32_t> from_block;
};

/// A drive's behaviour: one answer for each command.
class DriveModel {
public:
    virtual ~DriveModel() = default;

    /// Runs the faults first, logs the CDB, then `Serve`. Any thread may call it.
    Answer Handle(const Command& command);

    void AddFault(Fault fault);
    void ClearFaults();

    /// Makes the first READ(10) or WRITE(10) of `opcode` that reaches `block` wait before it is served, after
    /// it is logged, until `Release`: a command in flight, for as long as the test likes. Of another opcode
    /// the first command waits, whatever `block`.
    void HoldAt(std::uint8_t opcode, std::uint32_t block);
    /// Whether a command waits.
    bool Holding() const;
    void Release();

    /// Stamps each CDB of the log with `clock` when it arrives (the test's own clock, in microseconds).
    void StampWith(std::function<std::uint64_t()> clock);
    /// The CDBs received, in order.
    std::vector<std::vector<std::uint8_t>> Log() const;
    /// When each CDB of the log arrived; empty without a clock.
    std::vector<std::uint64_t> Stamps() const;
    std::vector<std::uint8_t> Opcodes() const;
    void ClearLog();

protected:
    virtual Answer Serve(const Command& command) = 0;

    mutable std::mutex mutex_;

private:
    struct Hold {
        std::uint8_t opcode = 0;
        std::uint32_t block = 0;
    };

    void WaitIfHeld(const Command& command);

    std::vector<Fault> faults_;
    std::vector<std::vector<std::uint8_t>> log_;
    std::function<std::uint64_t()> clock_;
    std::vector<std::uint64_t> stamps_;
    mutable std::mutex hold_mutex_;
    std::condition_variable hold_changed_;
    std::optional<Hold> hold_;
    bool holding_ = false;
};

/// What the model's host adapter moves in one command unless a test says otherwise: 64 KB, the engine's
/// own assumption for a queue that states nothing.
inline constexpr std::uint32_t kDefaultMaxTransfer = 65536;

/// Serves a model on a Unix socket at `path`, from a thread of its own, until destroyed. Each connection is
/// told `max_transfer`, the largest transfer of one command, as a drive's queue states it.
class DriveServer {
public:
    DriveServer(std::string path, DriveModel& model, std::uint32_t max_transfer = kDefaultMaxTransfer);
    DriveServer(const DriveServer&) = delete;
    DriveServer& operator=(const DriveServer&) = delete;
    ~DriveServer();

    const std::string& path() const { return path_; }

private:
    void Accept();
    void Serve(int connection);

    std::string path_;
    DriveModel& model_;
    std::uint32_t max_transfer_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_ = false;
    std::mutex connections_mutex_;
    // Guarded by `connections_mutex_`.
    std::vector<int> connections_;
    int exclusive_owner_ = -1;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

// Big-endian fields of CDBs and parameter data.
std::uint32_t Get16(const std::uint8_t* bytes);
std::uint32_t Get32(const std::uint8_t* bytes);
void Put16(std::uint8_t* bytes, std::uint32_t value);
void Put32(std::uint8_t* bytes, std::uint32_t value);

}  // namespace drives
