/*
 * Lists the SCSI devices of the platform, numbers their buses as host adapters and runs request
 * blocks against them. `initialise` fills the drive and bus lists that the other calls read; it
 * replaces them without a lock, so no request may be running then and older drive pointers are
 * dead afterwards. A SCSI request is checked, run to its end under the mutex of its drive and
 * translated into the statuses of the request block. The caller reads the result there, because
 * that call returns `kPending` in every case. Jobs and buffers are shared pointers, and closing
 * one resets the caller's pointer.
 */
#include "devices/recording/cdx_device_manager.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <utility>

#include "core/errors/drive_messages.h"
#include "core/errors/qk_x.h"
#include "devices/aspi/binary_semaphore.h"
#include "devices/recording/cdx_drive.h"
#include "devices/recording/cdx_jobs.h"

namespace block_device::recording {
namespace {

using namespace aspi;

// Host statuses of the generic driver.
constexpr std::uint16_t kGenericNoConnect = 0x01;
constexpr std::uint16_t kGenericTimeOut = 0x03;
constexpr std::uint16_t kGenericBadTarget = 0x04;
constexpr std::uint16_t kGenericError = 0x07;

constexpr std::uint8_t kStatusGood = 0;

// Neither flag or both mean no data phase; `execute` then passes an empty span, whatever
// `data_length` says.
platform::ScsiDirection DirectionOf(std::uint8_t flags) {
    const bool in = flags & kFlagDataIn;
    const bool out = flags & kFlagDataOut;
    if (in == out) return platform::ScsiDirection::None;
    return in ? platform::ScsiDirection::FromDevice : platform::ScsiDirection::ToDevice;
}

// The host's verdict in the words of the request block.
std::uint32_t HostAdapterStatusOf(std::uint16_t host_status) {
    // Zero and `kGenericBadTarget` do not get here, as `execute` deals with them first. A status
    // without a word of its own keeps its number: 5 becomes `kHostOtherStatus + 5`.
    switch (host_status) {
        case kGenericNoConnect: return kHostSelectionTimeOut;
        case kGenericTimeOut: return kHostTimeOut;
        case kGenericError: return kHostDataOverrun;
        default: return kHostOtherStatus + host_status;
    }
}

// The status is written before the event is set, so a woken waiter finds it final. Residual, host
// status, target status and sense must therefore be filled in before this call.
void Complete(scsi_request& request, std::uint8_t status) {
    request.status = status;
    if (request.completion) request.completion->set();
}

}  // namespace

CdxDeviceManager::CdxDeviceManager() = default;
CdxDeviceManager::~CdxDeviceManager() = default;

// Numbers count up in order of first appearance. A socket gets a number of its own, while other
// nodes share one per pair of host and channel: nodes (0,0), (0,0), socket, (1,0) give 0, 0, 1, 2.
std::vector<std::uint8_t> number_buses(std::span<const platform::ScsiNode> nodes) {
    std::vector<std::uint8_t> buses;
    std::map<std::pair<std::int32_t, std::int32_t>, std::uint8_t> bus_of;
    std::uint8_t next = 0;
    for (const platform::ScsiNode& node : nodes) {
        if (node.is_socket) {
            buses.push_back(next++);
            continue;
        }
        const auto [found, added] = bus_of.try_emplace({node.address.host, node.address.channel}, next);
        if (added) ++next;
        buses.push_back(found->second);
    }
    return buses;
}

bool CdxDeviceManager::initialise(CdxLog&) {
    drives_.clear();
    buses_.clear();
    std::vector<platform::ScsiNode> nodes = platform::ListScsiDevices();
    const std::vector<std::uint8_t> buses = number_buses(nodes);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        auto drive = std::make_unique<Drive>();
        drive->bus = buses[i];
        // Bus numbers have no gaps, so a number equal to the size of `buses_` is a new bus, named
        // after its first node. The name has to be taken before the node is moved away below.
        if (drive->bus == buses_.size()) buses_.push_back(nodes[i].host_name);
        drive->node = std::move(nodes[i]);
        drives_.push_back(std::move(drive));
    }
    return true;
}

std::int32_t CdxDeviceManager::device_count(CdxLog&) const {
    // One more than the drives found, for the virtual device at index 0.
    return static_cast<std::int32_t>(drives_.size()) + 1;
}

// Unlike `drive`, this throws on an index out of range, and it answers index 0 with a default
// `CdxDevice`.
CdxDevice CdxDeviceManager::device_at(std::int32_t index, CdxLog& log) const {
    if (index < 0 || index >= device_count(log)) QK_X::Throw(msg::kDriveIndexOutOfRange);
    if (index == 0) return {};
    const Drive& drive = *drives_[static_cast<std::size_t>(index - 1)];
    return {.host_adapter = drive.bus,
            .target_id = drive.node.address.target,
            .path = drive.node.path,
            .peripheral_type = drive.node.peripheral_type};
}

CdxDeviceManager::Drive* CdxDeviceManager::find(std::uint8_t host_adapter, std::uint8_t target) const {
    for (const auto& drive : drives_) {
        if (drive->bus == host_adapter && drive->node.address.target == target) return drive.get();
    }
    return nullptr;
}

std::uint8_t CdxDeviceManager::execute(scsi_request& request) {
    // Cleared up front so that a request block used again does not show old figures when a check
    // below ends it early. `sense` is written only along with a target status.
    request.host_status = 0;
    request.target_status = 0;
    request.residual = 0;
    if (request.host_adapter >= bus_count()) {
        Complete(request, kInvalidHostAdapter);
        return kPending;
    }
    Drive* drive = find(request.host_adapter, request.target);
    // Only LUN 0 is served; any other is answered as if no device were there.
    if (!drive || request.lun != 0) {
        Complete(request, kNoDevice);
        return kPending;
    }
    if (request.data_length > drive->node.max_transfer) {
        Complete(request, kBufferTooBig);
        return kPending;
    }

    // One command at a time per drive, while other drives go on in parallel. `reset_request` and
    // `exclusive_access` take the same mutex and so wait for a running command.
    const std::scoped_lock lock(drive->mutex);
    const platform::Errno error = drive->Open(drive->exclusive);
    platform::ScsiOutcome outcome;
    if (error) {
        outcome.error = error;
    } else {
        const platform::ScsiDirection direction = DirectionOf(request.flags);
        const std::span<std::uint8_t> data(
            request.data, direction == platform::ScsiDirection::None ? 0 : request.data_length);
        outcome = drive->device.Execute(
            std::span(request.cdb).first(std::min<std::size_t>(request.cdb_length, kCdbSize)), direction,
            data, request.timeout_ms);
    }

    // Silence leaves the request pending, without its event: the caller's wait runs out.
    if (outcome.timed_out) return kPending;
    if (outcome.error) {
        if (outcome.error == ENODEV || outcome.error == ENXIO) {
            // The device has gone, so its handle is replaced by an empty one and the next request
            // does not go to the old one.
            drive->device = platform::ScsiDevice();
            Complete(request, kNoDevice);
        } else if ((outcome.error == ENOMEM || outcome.error == EINVAL) && request.data_length > 0) {
            // The generic driver's answer to a transfer beyond what the host adapter takes.
            Complete(request, kBufferTooBig);
        } else {
            // The system's error number stays readable in the host status: EIO, which is 5, gives
            // `kHostSystemError + 5`.
            request.host_status = kHostSystemError + static_cast<std::uint32_t>(outcome.error);
            Complete(request, kError);
        }
        return kPending;
    }
    if (outcome.host_status == kGenericBadTarget) {
        Complete(request, kNoDevice);
        return kPending;
    }
    // Filled in before the failure checks, so a failed command reports its residual too. A
    // negative count becomes 0.
    if (request.flags & kFlagResidual)
        request.residual = static_cast<std::uint32_t>(std::max(outcome.residual, 0));
    // Checked ahead of the target status: when the host adapter reports a failure, the status byte
    // and sense are not passed on.
    if (outcome.host_status != 0) {
        request.host_status = HostAdapterStatusOf(outcome.host_status);
        Complete(request, kError);
        return kPending;
    }
    if (outcome.status == kStatusGood) {
        Complete(request, kDone);
        return kPending;
    }
    request.target_status = outcome.status;
    request.sense = outcome.sense;
    Complete(request, kError);
    return kPending;
}

std::uint8_t CdxDeviceManager::execute(host_adapter_inquiry& request) const {
    // Set before the check, so a caller learns the number of adapters even from a request for an
    // invalid one.
    request.adapter_count = static_cast<std::uint8_t>(bus_count());
    if (request.host_adapter >= bus_count()) return request.status = kInvalidHostAdapter;

    const std::string& name = buses_[request.host_adapter];
    // Zeros fill the rest of a short name; a name as long as the field or longer is cut and has no
    // terminator.
    request.identifier.fill('\0');
    std::copy_n(name.begin(), std::min(name.size(), request.identifier.size()), request.identifier.begin());
    std::int32_t highest = -1;
    std::uint32_t max_transfer = 0;
    for (const auto& drive : drives_) {
        if (drive->bus != request.host_adapter) continue;
        highest = std::max(highest, drive->node.address.target);
        // The smallest limit on the bus counts, so a transfer of that size suits each of its
        // drives; 0 marks that none has been seen yet.
        max_transfer =
            max_transfer == 0 ? drive->node.max_transfer : std::min(max_transfer, drive->node.max_transfer);
    }
    // The highest target plus one, gaps included: targets 0 and 4 give 5, and a bus without drives
    // would give 0.
    request.target_count = static_cast<std::uint8_t>(highest + 1);
    request.max_transfer = max_transfer;
    return request.status = kDone;
}

// Answers `kDone` whether or not there was something to abort, and does not set the event of the
// aborted request.
std::uint8_t CdxDeviceManager::execute(abort_request& request) const {
    // Requests run to their end inside `execute`; what is still pending is one whose drive fell silent.
    if (request.request && request.request->status == kPending) request.request->status = kAborted;
    return request.status = kDone;
}

std::uint8_t CdxDeviceManager::execute(reset_request& request) {
    Drive* drive = request.host_adapter < bus_count() ? find(request.host_adapter, request.target) : nullptr;
    // Returns without setting the event, so the caller must look at the returned status before
    // waiting.
    if (!drive) return request.status = kNoDevice;
    const std::scoped_lock lock(drive->mutex);
    platform::Errno error = drive->Open(drive->exclusive);
    if (!error) error = drive->device.Reset();
    request.status = error ? kError : kDone;
    if (request.completion) request.completion->set();
    return request.status;
}

std::shared_ptr<CdxTransferBuffer> CdxDeviceManager::make_transfer_buffer(std::uint32_t count,
                                                                          std::uint32_t block_bytes,
                                                                          CdxLog&) const {
    auto buffer = std::make_shared<CdxTransferBuffer>();
    // Widened before the multiplication, which could overflow 32 bits: 2,000,000 blocks of 2,352
    // bytes are 4,704,000,000 bytes.
    buffer->bytes.assign(std::size_t{count} * block_bytes, 0);
    buffer->block_count = count;
    buffer->block_bytes = block_bytes;
    return buffer;
}

void CdxDeviceManager::free_transfer_buffer(std::shared_ptr<CdxTransferBuffer>& buffer, CdxLog&) const {
    buffer.reset();
}

std::shared_ptr<CdxRecordingJob> CdxDeviceManager::open_recording_job(std::span<const std::int32_t> devices,
                                                                      std::uint32_t transfer_length,
                                                                      const CdxJobParameters&, CdxLog& log,
                                                                      std::shared_ptr<CdxEvent>) {
    // Exactly one real drive is accepted. The size is tested first, so an empty list is not
    // indexed, and index 0 fails because `drive` has no entry for it.
    if (devices.size() != 1 || !drive(devices[0])) return nullptr;
    return std::make_shared<CdxRecordingJob>(device_at(devices[0], log), transfer_length);
}

std::shared_ptr<CdxCdRomJob> CdxDeviceManager::open_cdrom_job(std::span<const std::int32_t> devices,
                                                              std::uint32_t transfer_length,
                                                              const CdxJobParameters&, CdxLog& log,
                                                              std::shared_ptr<CdxEvent>) {
    if (devices.size() > 1) return nullptr;
    // No device or index 0 opens the job on the virtual device, told by the empty optional.
    if (devices.empty() || devices[0] == 0)
        return std::make_shared<CdxCdRomJob>(std::nullopt, transfer_length);
    if (!drive(devices[0])) return nullptr;
    return std::make_shared<CdxCdRomJob>(device_at(devices[0], log), transfer_length);
}

void CdxDeviceManager::close_job(std::shared_ptr<CdxRecordingJob>& job, CdxLog&) const { job.reset(); }
void CdxDeviceManager::close_job(std::shared_ptr<CdxCdRomJob>& job, CdxLog&) const { job.reset(); }

platform::Errno CdxDeviceManager::exclusive_access(std::int32_t index, bool on) {
    // The virtual device has nothing to open, so index 0 is refused like an unknown one.
    if (index < 1 || index > static_cast<std::int32_t>(drives_.size())) return ENODEV;
    Drive& drive = *drives_[static_cast<std::size_t>(index - 1)];
    const std::scoped_lock lock(drive.mutex);
    return drive.Open(on);
}

}  // namespace block_device::recording
