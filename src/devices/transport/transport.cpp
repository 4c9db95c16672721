/*
 * Sends commands to the back end that a transport kind selects, and finds drives by sending
 * INQUIRY to one address after another. A transport resolves its kind and owns the matching
 * win_transport, while a win_bus wraps the pure_bus of an already resolved kind. device_iterator
 * joins the two: the transport gives the number of buses and the answers, the bus gives the
 * highest target to try. An address without a drive shows up as a nonzero status word, whereas a
 * failed adapter query is thrown.
 */
#include "devices/transport/transport.h"

#include "core/errors/qk_x.h"
#include "devices/aspi/aspi_library.h"
#include "devices/aspi/padus_command.h"
#include "devices/commands/opcodes.h"
#include "devices/mmc/device.h"

namespace block_device {
namespace {

// The fifth byte is the allocation length, which limits the drive's answer to the 36 bytes that an
// inquiry_buffer holds.
constexpr std::uint8_t kInquiryCdb[] = {opcode::kInquiry, 0, 0, 0, kInquiryLength, 0};
constexpr std::uint32_t kInquiryTimeout = 10000;
// Without a target count, a host adapter is taken to have the sixteen targets of a wide bus.
constexpr std::int16_t kDefaultMaxTarget = 15;
constexpr std::int32_t kOpticalDrive = 5;
constexpr std::int16_t kOstremBuses = 256;
constexpr std::int16_t kOstremMaxTarget = 64;

const char* KindName(std::uint32_t kind) {
    switch (kind) {
        case kAspiTransport: return "ASPI";
        case kPadusTransport: return "Padus";
        case kOstremTransport: return "Ostrem";
        case kImapiTransport: return "IMAPI";
        default: return "Unknown";
    }
}

class padus_transport : public win_transport {
public:
    std::uint32_t kind() const override { return kPadusTransport; }

    // The timeout argument is ignored here. The request comes out of the command itself, so any
    // command that is not a padus_command ends in a QK error.
    std::int32_t send(base_command& command, std::uint32_t) override {
        aspi::check_library("ASPI Library not available.");
        auto* padus = dynamic_cast<padus_command*>(&command);
        if (!padus) QK_X::ThrowQKErr(QK_X::kAssertionCode);
        return aspi::send_request(padus->request());
    }

    std::int32_t inquire(const device_id& id, inquiry_buffer answer) override {
        aspi::check_library("ASPI Library not available.");
        return win_transport::inquire(id, answer);
    }

    // A lone tape drive is a bus too, so only an empty list has none; optical drives are still counted.
    std::int32_t bus_count() override {
        aspi::check_library("ASPI Library not available.");
        (void)CASPILibrary::CountSystemDrives(kOpticalDrive);
        // Adapter 0 is asked because its answer also carries the number of adapters. An invalid
        // adapter together with a count of 0 means that there are no buses; every other nonzero
        // result is thrown.
        aspi::host_adapter_inquiry answer;
        const std::uint8_t result = aspi::inquire_host_adapter(0, answer);
        if (result == aspi::kInvalidHostAdapter && answer.adapter_count == 0) return 0;
        if (result != 0) QK_X::ThrowOSErr(result);
        return answer.adapter_count;
    }
};

// Reaches no drive: send answers 0 without looking at the command.
class ostrem_transport : public win_transport {
public:
    std::uint32_t kind() const override { return kOstremTransport; }
    std::int32_t send(base_command&, std::uint32_t) override { return 0; }
    std::int32_t bus_count() override { return kOstremBuses; }
};

class imapi_transport : public win_transport {
public:
    std::uint32_t kind() const override { return kImapiTransport; }
    std::int32_t send(base_command&, std::uint32_t) override { return 0; }
    std::int32_t bus_count() override { return 0; }
};

// Kinds 0, 1 and 5 share one back end, so a transport made with kind 1 reports kind 5 afterwards.
// The constructor of transport resolves the kind first, so from there neither 0 nor an unknown
// kind arrives.
std::unique_ptr<win_transport> MakeTransport(std::uint32_t kind) {
    switch (kind) {
        case kDefaultTransport:
        case kAspiTransport:
        case kPadusTransport: return std::make_unique<padus_transport>();
        case kOstremTransport: return std::make_unique<ostrem_transport>();
        case kImapiTransport: return std::make_unique<imapi_transport>();
        default: throw std::runtime_error("No such Win Transport");
    }
}

// The buses of each back end, which hold their kind and number and nothing inside.
class padus_bus : public pure_bus {
public:
    explicit padus_bus(std::int16_t number) : number_(number) {}

    // Turns a count into a highest id: 8 targets give 7, and a count of 0 gives 15. Nothing is
    // cached, so each call queries the adapter again.
    std::int16_t max_target() override {
        const std::uint8_t count = inquire().target_count;
        return count == 0 ? kDefaultMaxTarget : static_cast<std::int16_t>(count - 1);
    }
    // Any failure counts as absent here, while the other queries of this class throw on it.
    bool present() override {
        aspi::host_adapter_inquiry answer;
        return aspi::inquire_host_adapter(static_cast<std::uint8_t>(number_), answer) == 0;
    }
    std::uint32_t kind() override { return kPadusTransport; }
    std::string name() override { return inquire().identifier.data(); }
    std::uint32_t max_transfer() override { return inquire().max_transfer; }

private:
    aspi::host_adapter_inquiry inquire() const {
        aspi::host_adapter_inquiry answer;
        const std::uint8_t result = aspi::inquire_host_adapter(static_cast<std::uint8_t>(number_), answer);
        if (result != 0) QK_X::ThrowOSErr(result);
        // name() reads the field as a C string, so the last byte is overwritten to guarantee an
        // end.
        answer.identifier.back() = '\0';
        return answer;
    }

    std::int16_t number_;
};

// Stands for a bus without an adapter and answers from the values it was built with. A max_target
// of -1 makes the target loop of device_iterator skip the bus at once.
class absent_bus : public pure_bus {
public:
    absent_bus(std::uint32_t kind, std::int16_t max_target) : kind_(kind), max_target_(max_target) {}

    std::int16_t max_target() override { return max_target_; }
    bool present() override { return false; }
    std::uint32_t kind() override { return kind_; }
    std::string name() override { return KindName(kind_); }
    // Nothing asks; such a bus has no adapter to tell.
    std::uint32_t max_transfer() override { QK_X::ThrowQKErr(QK_X::kAssertionCode); }

private:
    std::uint32_t kind_;
    std::int16_t max_target_;
};

}  // namespace

bool ostrem_sdk_available() { return false; }

// Only 0 is translated, and it becomes 5 as long as ostrem_sdk_available() answers false. Kind 1
// passes through unchanged; MakeTransport is what maps it to the Padus back end.
std::uint32_t resolve_transport_kind(std::uint32_t kind) {
    if (kind == kDefaultTransport) return ostrem_sdk_available() ? kOstremTransport : kPadusTransport;
    if (kind == kAspiTransport || kind == kPadusTransport || kind == kOstremTransport ||
        kind == kImapiTransport)
        return kind;
    QK_X::ThrowDVDErr(-1, "Invalid transport!");
}

// Runs the command against a temporary device that lives only for this call. The bytes already in
// the answer become that device's inquiry record, so the caller must initialize the buffer; the
// drive's reply then goes into the same buffer.
std::int32_t win_transport::inquire(const device_id& id, inquiry_buffer answer) {
    inquiry_record record;
    std::ranges::copy(answer, record.bytes.begin());
    device probe(id, record);
    command inquiry(probe, kInquiryCdb, kDataIn, answer);
    inquiry.execute(kInquiryTimeout);
    return inquiry.status();
}

transport::transport(std::uint32_t kind) : impl_(MakeTransport(resolve_transport_kind(kind))) {
    if (!impl_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}

transport::~transport() = default;

std::int32_t transport::inquire(const device_id& id, inquiry_buffer answer) {
    if (!impl_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return impl_->inquire(id, answer);
}

// The kind is not resolved here, so 0 and 1 throw. Addresses must carry a resolved kind, as those
// made from transport::kind() do.
win_bus::win_bus(std::uint32_t kind, std::int16_t number) : number_(number) {
    switch (kind) {
        case kPadusTransport: inner_ = std::make_unique<padus_bus>(number); break;
        case kOstremTransport: inner_ = std::make_unique<absent_bus>(kind, kOstremMaxTarget); break;
        case kImapiTransport: inner_ = std::make_unique<absent_bus>(kind, -1); break;
        default: QK_X::ThrowQKErr(QK_X::kAssertionCode);
    }
    kind_ = inner_->kind();
}

std::string win_bus::name() {
    return std::string(KindName(kind())) + ' ' + static_cast<char>('0' + number_ % 10);
}

// Answers -1 when there are no buses.
std::int32_t bus::last_bus() { return transport(kDefaultTransport).bus_count() - 1; }

device_iterator::device_iterator(const device_id& id) : id_(id) {}

// Each iterator owns its device, so a copy builds a second one from the same address and inquiry
// data.
device_iterator::device_iterator(const device_iterator& other) : id_(other.id_) {
    if (other.device_) device_ = std::make_unique<device>(other.device_->id(), other.device_->inquiry_data());
}

device_iterator& device_iterator::operator=(const device_iterator& other) {
    if (this != &other) {
        id_ = other.id_;
        device_ = other.device_ ? std::make_unique<device>(other.device_->id(), other.device_->inquiry_data())
                                : nullptr;
    }
    return *this;
}

device_iterator::~device_iterator() = default;

// The first iterator holds no device yet, so the increment probes the starting address itself
// instead of stepping past it.
device_iterator device_iterator::begin(transport& drives) {
    device_iterator first(device_id{.transport = drives.kind()});
    ++first;
    return first;
}

// A walk that runs out stops with its bus number equal to the bus count, the number set here.
// Equality compares addresses alone, so that is what ends a loop.
device_iterator device_iterator::end(transport& drives) {
    return device_iterator(
        device_id{.transport = drives.kind(), .bus = static_cast<std::int16_t>(drives.bus_count())});
}

device_iterator& device_iterator::operator++() {
    transport drives(id_.transport);
    const auto bus_count = static_cast<std::int16_t>(drives.bus_count());
    // A held drive was already visited, so the search resumes at the next target. Without one, the
    // current address has not been tried yet.
    if (device_) {
        ++id_.target;
        device_.reset();
    }
    while (id_.bus < bus_count && !device_) {
        bus current(id_);
        bool bus_left = false;
        // With a max_target of 7 and a drive at target 3, targets 0 to 3 are asked and id_ stays
        // at 3; the next increment goes on from 4. The signed comparison lets a max_target of -1
        // rule out even target 0.
        while (!device_ && !bus_left && static_cast<std::int16_t>(id_.target) <= current.max_target()) {
            std::array<std::uint8_t, kInquiryLength> answer{};
            const std::int32_t word = drives.inquire(id_, answer);
            if (word == 0) {
                inquiry_record record;
                record.bytes = answer;
                device_ = std::make_unique<device>(id_, record);
            } else if (word == status::kInvalidHostAdapter) {
                // This status concerns the whole adapter, so its remaining targets are not asked.
                // Any other nonzero word rules out just the one target.
                bus_left = true;
            } else {
                // A target id is eight bits: the last one ends the bus.
                if (id_.target == 0xFF) break;
                ++id_.target;
            }
        }
        // The address moves on only after a fruitless bus; otherwise it must keep naming the drive
        // just found.
        if (!device_) {
            ++id_.bus;
            id_.target = 0;
        }
    }
    return *this;
}

}  // namespace block_device
