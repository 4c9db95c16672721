/*
 * Hands four kinds of request block to the process's one PadusDeviceManager and counts the optical
 * drives among its devices. The type of the block picks the overload of send_request, which does
 * not itself check that the library is loaded; inquire_host_adapter calls check_library for that
 * before it sends.
 */
#include "devices/aspi/aspi_library.h"

#include "core/errors/qk_x.h"
#include "devices/recording/padus_device_manager.h"

namespace {

constexpr std::int32_t kOpticalDrive = 5;
constexpr std::uint8_t kWriteOnce = 4;
constexpr std::uint8_t kCdOrDvd = 5;

}  // namespace

// The object is made on the first call, and the language guarantees that threads racing to be
// first still share one.
CASPILibrary& CASPILibrary::Instance() {
    static CASPILibrary library;
    return library;
}

std::int32_t CASPILibrary::CountSystemDrives(std::int32_t drive_type) {
    if (drive_type != kOpticalDrive) return 0;
    const auto manager = block_device::PadusDeviceManager::GetCCDxDeviceMgr();
    auto& log = *block_device::PadusDeviceManager::GetLog();
    std::int32_t count = 0;
    for (std::int32_t index = 1; index < manager->device_count(log); ++index) {
        const std::uint8_t type = manager->device_at(index, log).peripheral_type;
        if (type == kWriteOnce || type == kCdOrDvd) ++count;
    }
    return count;
}

namespace block_device::aspi {

std::uint8_t send_request(scsi_request& request) {
    return PadusDeviceManager::GetCCDxDeviceMgr()->execute(request);
}
std::uint8_t send_request(host_adapter_inquiry& request) {
    return PadusDeviceManager::GetCCDxDeviceMgr()->execute(request);
}
std::uint8_t send_request(abort_request& request) {
    return PadusDeviceManager::GetCCDxDeviceMgr()->execute(request);
}
std::uint8_t send_request(reset_request& request) {
    return PadusDeviceManager::GetCCDxDeviceMgr()->execute(request);
}

void check_library(const char* text) {
    if (!CASPILibrary::Instance().IsLoaded()) QK_X::ThrowDVDErr(1, text);
}

std::uint8_t inquire_host_adapter(std::uint8_t adapter, host_adapter_inquiry& answer) {
    check_library("ASPI Library not available");
    // Overwrites the whole block, so nothing from an earlier inquiry survives; only the adapter
    // number is carried in.
    answer = host_adapter_inquiry{.host_adapter = adapter};
    const std::uint8_t status = send_request(answer);
    // Success has its own nonzero code in the block, folded to 0 here so that callers can test for
    // zero. Other statuses come back as reported.
    return status == kDone ? 0 : status;
}

}  // namespace block_device::aspi
