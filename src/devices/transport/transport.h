#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/image/device_identity.h"

namespace block_device {

class base_command;
class device;

/// The back ends of drive commands. Only the recording layer's reaches a drive; the second SDK is not part of
/// this system, so the default always resolves to it, and IMAPI commands do nothing.
enum transport_kinds : std::uint32_t {
    kDefaultTransport = 0,
    kAspiTransport = 1,
    kPadusTransport = 5,
    kOstremTransport = 6,
    kImapiTransport = 7,
};

inline constexpr std::size_t kInquiryLength = 36;
using inquiry_buffer = std::span<std::uint8_t, kInquiryLength>;

/// Whether the second recording SDK is there to take the default kind. It is not part of this system.
bool ostrem_sdk_available();

/// The kind that a requested kind stands for: 0 resolves to the available SDK. Throws "Invalid transport!"
/// (DVD error -1) for kinds 2 to 4 and above 7.
std::uint32_t resolve_transport_kind(std::uint32_t kind);

class win_transport {
public:
    virtual ~win_transport() = default;

    virtual std::uint32_t kind() const = 0;
    /// Hands the command to the back end and answers its request status.
    virtual std::int32_t send(base_command& command, std::uint32_t timeout_ms) = 0;
    /// INQUIRY of 36 bytes at `id`; the status word.
    virtual std::int32_t inquire(const device_id& id, inquiry_buffer answer);
    virtual std::int32_t bus_count() = 0;
};

/// The back end of one kind of drive address.
class transport {
public:
    explicit transport(std::uint32_t kind);
    ~transport();

    std::uint32_t kind() const { return impl_->kind(); }
    std::int32_t send(base_command& command, std::uint32_t timeout_ms) {
        return impl_->send(command, timeout_ms);
    }
    std::int32_t inquire(const device_id& id, inquiry_buffer answer);
    std::int32_t bus_count() { return impl_->bus_count(); }

private:
    std::unique_ptr<win_transport> impl_;
};

/// What a bus of a transport holds.
class pure_bus {
public:
    virtual ~pure_bus() = default;

    /// The highest target id; -1 for none.
    virtual std::int16_t max_target() = 0;
    virtual bool present() = 0;
    virtual std::uint32_t kind() = 0;
    virtual std::string name() = 0;
    virtual std::uint32_t max_transfer() = 0;
};

/// One bus of a transport kind: it asks the kind's own bus and names itself after the kind.
class win_bus : public pure_bus {
public:
    /// QK error 1 for a kind without buses: only 5, 6 and 7 have them.
    win_bus(std::uint32_t kind, std::int16_t number);

    std::int16_t max_target() override { return inner_->max_target(); }
    bool present() override { return inner_->present(); }
    std::uint32_t kind() override { return kind_ != 0 ? kind_ : inner_->kind(); }
    /// "Padus 0" for bus 0 of kind 5: the kind's name, a space and the last digit of the number.
    std::string name() override;
    std::uint32_t max_transfer() override { return inner_->max_transfer(); }

private:
    std::uint32_t kind_ = 0;
    std::int16_t number_ = 0;
    std::unique_ptr<pure_bus> inner_;
};

class bus {
public:
    explicit bus(const device_id& id) : impl_(id.transport, id.bus) {}

    std::int16_t max_target() { return impl_.max_target(); }
    bool present() { return impl_.present(); }
    std::uint32_t kind() { return impl_.kind(); }
    std::string name() { return impl_.name(); }
    std::uint32_t max_transfer() { return impl_.max_transfer(); }
    /// The last bus number of the default transport.
    static std::int32_t last_bus();

private:
    win_bus impl_;
};

/// Walks the targets of every bus of a transport, bus by bus and target by target, holding each drive that
/// answers INQUIRY.
class device_iterator {
public:
    static device_iterator begin(transport& drives);
    static device_iterator end(transport& drives);

    device_iterator(const device_iterator& other);
    device_iterator& operator=(const device_iterator& other);
    ~device_iterator();

    device_iterator& operator++();
    /// By address alone.
    bool operator==(const device_iterator& other) const { return id_ == other.id_; }

    /// Null at the end.
    device* current() const { return device_.get(); }
    const device_id& id() const { return id_; }

private:
    explicit device_iterator(const device_id& id);

    std::unique_ptr<device> device_;
    device_id id_;
};

}  // namespace block_device
