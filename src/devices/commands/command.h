#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "devices/commands/sense_data.h"
#include "devices/commands/status_words.h"

class DidedBinarySemaphore;

namespace block_device {

class device;

/// What runs one command on one drive, for the transport kind of the drive. The command's data buffer is the
/// caller's and outlives it.
class base_command {
public:
    static constexpr std::size_t kMaxCdb = 16;

    explicit base_command(device& target) : device_(target) {}
    base_command(const base_command&) = delete;
    base_command& operator=(const base_command&) = delete;
    virtual ~base_command() = default;

    virtual void prepare() {}
    /// At most 16 bytes are kept.
    virtual void set_cdb(std::span<const std::uint8_t> cdb) = 0;
    /// Copies the CDB into `out` and answers its length.
    virtual std::uint8_t get_cdb(std::span<std::uint8_t, kMaxCdb> out) const = 0;
    /// Runs the command to its end and answers the status word.
    virtual std::int32_t execute(std::uint32_t timeout_ms) = 0;
    /// Sends the command without waiting for it.
    virtual std::int32_t start(std::uint32_t timeout_ms) = 0;
    virtual DidedBinarySemaphore& semaphore() = 0;
    /// 0 once the command has ended, -1 when the time ran out first.
    virtual std::int32_t wait() = 0;
    virtual bool pending() const = 0;
    /// The final status word; the sense data goes to `out` when one is given.
    virtual std::int32_t status(sense_data* out = nullptr) = 0;
    virtual std::int32_t reset_device() = 0;
    virtual std::int32_t abort() = 0;

    device& target() const { return device_; }
    const sense_data& sense() const { return sense_; }

protected:
    device& device_;
    std::int32_t status_ = 0;
    sense_data sense_;
};

/// One command for a drive, over the implementation that the drive's transport kind calls for.
///
///     command inquiry(drive, kInquiryCdb, kDataIn, buffer);
///     const std::int32_t word = inquiry.execute(10000);
class command {
public:
    /// Throws a `QK_X` "win_transport not defined for device" for a transport kind other than 5, 6 and 7.
    command(device& target, std::uint32_t direction, std::span<std::uint8_t> data);
    /// The list form: `data` is an array of `count` buffers that together hold `length` bytes.
    command(device& target, std::uint32_t direction, void* data, std::uint32_t count, std::uint32_t length);
    command(device& target, std::span<const std::uint8_t> cdb, std::uint32_t direction,
            std::span<std::uint8_t> data);
    ~command();

    void set_cdb(std::span<const std::uint8_t> cdb) { impl_->set_cdb(cdb); }
    std::uint8_t get_cdb(std::span<std::uint8_t, base_command::kMaxCdb> out) const {
        return impl_->get_cdb(out);
    }
    std::int32_t execute(std::uint32_t timeout_ms) { return impl_->execute(timeout_ms); }
    std::int32_t start(std::uint32_t timeout_ms) { return impl_->start(timeout_ms); }
    DidedBinarySemaphore& semaphore() { return impl_->semaphore(); }
    std::int32_t wait() { return impl_->wait(); }
    bool pending() const { return impl_->pending(); }
    std::int32_t status(sense_data* out = nullptr) { return impl_->status(out); }
    base_command& impl() { return *impl_; }
    std::int32_t reset_device() { return impl_->reset_device(); }

private:
    std::unique_ptr<base_command> impl_;
};

}  // namespace block_device
