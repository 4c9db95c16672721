/*
 * Reports the transports' answer on the second kit and hands out no entry table.
 */
#include "devices/recording/ostrem_sdk.h"

#include "devices/transport/transport.h"

namespace block_device::ostrem {

bool available() { return ostrem_sdk_available(); }

const entry_table* get_entry_table(std::uintptr_t& context) {
    context = 0;
    return nullptr;
}

}  // namespace block_device::ostrem
