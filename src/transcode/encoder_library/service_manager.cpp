/*
 * Asks the host's callback for its two service tables and wraps them in a counted manager.
 */
#include "transcode/encoder_library/service_manager.h"

#include "transcode/encoder_library/status.h"

namespace Vidurer {

std::uint32_t IVServiceManager::Create(ServiceCallback callback, IVServiceManager** manager) {
    if (!callback || !manager) return kBadArgument;
    HostServiceTable host;
    MemoryServiceTable memory;
    callback(kHostServiceName, 0, &host);
    callback(kMemoryServiceName, 0, &memory);
    // The tables start out null, so an unfilled service shows here; on failure `*manager` stays
    // untouched.
    if (!host.host_identifier || !memory.allocate || !memory.free) return kNotFound;
    *manager = new IVServiceManager(host, memory);
    return kOk;
}

}  // namespace Vidurer
