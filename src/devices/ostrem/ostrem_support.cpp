#include "devices/ostrem/ostrem_support.h"

#include "devices/transport/transport.h"

namespace block_device {
namespace {

/// A drive's address as one word: the bus in the low half, then the target, then the logical unit.
std::uint32_t AddressWord(const device_id& id) {
    return std::uint32_t{static_cast<std::uint16_t>(id.bus)} | std::uint32_t{id.target} << 16 |
           std::uint32_t{id.lun} << 24;
}

}  // namespace

std::uint32_t MakeOstremDriveID(device_id id) {
    const std::uint32_t address = AddressWord(id);
    return (address & 0xFF) << 24 | (address >> 16 & 0xFF) << 16;
}

std::uint32_t GetOstremSDKHandle() {
    // The SDK would set its handle as it loads; this system has no SDK, so nothing sets it.
    static const std::uint32_t sdk_handle = 0;
    return ostrem_sdk_available() ? sdk_handle : 0;
}

}  // namespace block_device
