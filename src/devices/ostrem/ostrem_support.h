#pragma once

#include <cstdint>

#include "model/image/device_identity.h"

namespace block_device {

/// The drive identifier that the Ostrem recording targets keep: the low byte of the bus in the top byte, the
/// target below it, and 0 in the low half. The transport and the logical unit do not enter it.
std::uint32_t MakeOstremDriveID(device_id id);

/// The Ostrem SDK's handle for the process; 0 when the SDK is not present, as on this system.
std::uint32_t GetOstremSDKHandle();

}  // namespace block_device
