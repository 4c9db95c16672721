/*
 * Picks the object that carries a command from the transport kind of the drive and gives it to
 * `command`, which owns it and forwards its calls to it. The choice is made once, during
 * construction, so an unknown kind fails before a CDB is set. Of the three back ends, only the one
 * for `kPadusTransport` receives the direction, the data and the length. The two defined here take
 * just the drive, send nothing and answer with fixed results.
 */
#include "devices/commands/command.h"

#include <algorithm>

#include "core/errors/qk_x.h"
#include "devices/aspi/binary_semaphore.h"
#include "devices/aspi/padus_command.h"
#include "devices/mmc/device.h"
#include "platform/diagnostics.h"

namespace block_device {
namespace {

// The second SDK's commands: they keep their CDB and send nothing, for the SDK is not part of this system.
class ostrem_command : public base_command {
public:
    using base_command::base_command;

    // A CDB longer than 16 bytes is cut, so the copy cannot run past `cdb_`. With a CDB of 10
    // bytes `length_` becomes 10, and `get_cdb` later copies back those 10 and leaves the rest of
    // `out` as it was.
    void set_cdb(std::span<const std::uint8_t> cdb) override {
        length_ = static_cast<std::uint8_t>(std::min(cdb.size(), kMaxCdb));
        std::copy_n(cdb.begin(), length_, cdb_.begin());
    }
    std::uint8_t get_cdb(std::span<std::uint8_t, kMaxCdb> out) const override {
        std::copy_n(cdb_.begin(), length_, out.begin());
        return length_;
    }
    std::int32_t execute(std::uint32_t timeout_ms) override { return start(timeout_ms); }
    std::int32_t start(std::uint32_t) override {
        // `abort` yields 0 here, but that value is not the answer: `status` replies with
        // `kNotExecuted` whatever was asked. `execute` comes through here too, so its caller gets
        // the same word.
        status_ = abort();
        return status();
    }
    DidedBinarySemaphore& semaphore() override { return semaphore_; }
    std::int32_t wait() override { return 0; }
    bool pending() const override { return false; }
    std::int32_t status(sense_data* out = nullptr) override {
        // Nothing in this class fills `sense_`, so `out` receives zero bytes with `valid` false.
        if (out) *out = sense_;
        return status::kNotExecuted;
    }
    std::int32_t reset_device() override { return 0; }
    std::int32_t abort() override { return 0; }

private:
    std::array<std::uint8_t, kMaxCdb> cdb_{};
    std::uint8_t length_ = 0;
    DidedBinarySemaphore semaphore_;
};

// IMAPI's commands report success and do nothing.
class imapi_command : public base_command {
public:
    using base_command::base_command;

    void set_cdb(std::span<const std::uint8_t> cdb) override { TraceLength(cdb.size()); }
    std::uint8_t get_cdb(std::span<std::uint8_t, kMaxCdb>) const override {
        TraceLength(0);
        return 0;
    }
    std::int32_t execute(std::uint32_t) override { return 0; }
    std::int32_t start(std::uint32_t) override { return 0; }
    DidedBinarySemaphore& semaphore() override { return semaphore_; }
    std::int32_t wait() override { return 0; }
    bool pending() const override { return false; }
    std::int32_t status(sense_data* out = nullptr) override {
        if (out) *out = sense_;
        return 0;
    }
    std::int32_t reset_device() override { return 0; }
    std::int32_t abort() override { return 0; }

private:
    static void TraceLength(std::size_t length) {
        platform::WriteDiagnostic("imapi_command cdb length " + std::to_string(length) + "\n");
    }

    DidedBinarySemaphore semaphore_;
};

// The list form is refused with DVD error 1 for `kOstremTransport`, before an object is made,
// while `kImapiTransport` accepts it and ignores the flag.
std::unique_ptr<base_command> MakeCommand(device& target, std::uint32_t direction, std::uint8_t* data,
                                          std::uint32_t length, bool list) {
    switch (transport_kind(target)) {
        case kPadusTransport: return std::make_unique<padus_command>(target, direction, data, length, list);
        case kOstremTransport:
            if (list) QK_X::ThrowDVDErr(1, "Not Implemeted");
            return std::make_unique<ostrem_command>(target);
        case kImapiTransport: return std::make_unique<imapi_command>(target);
        default: throw QK_X("win_transport not defined for device");
    }
}

}  // namespace

command::command(device& target, std::uint32_t direction, std::span<std::uint8_t> data)
    : impl_(MakeCommand(target, direction, data.data(), static_cast<std::uint32_t>(data.size()), false)) {}

// The count of buffers is not passed on. The implementation gets the address of the array and the
// total length in bytes.
command::command(device& target, std::uint32_t direction, void* data, std::uint32_t, std::uint32_t length)
    : impl_(MakeCommand(target, direction, static_cast<std::uint8_t*>(data), length, true)) {}

// Delegating first makes sure that `impl_` exists when the CDB is handed to it.
command::command(device& target, std::span<const std::uint8_t> cdb, std::uint32_t direction,
                 std::span<std::uint8_t> data)
    : command(target, direction, data) {
    set_cdb(cdb);
}

command::~command() = default;

}  // namespace block_device
