#pragma once

#include <cstddef>

#include "transcode/encoder_library/counted.h"
#include "transcode/encoder_library/services.h"

namespace Vidurer {

/// The host's services as an initialised encoder holds them, lent to the caller with one reference.
class IVServiceManager : public IVCounted {
public:
    /// Fails without a host identifier, or without both allocate and free.
    static std::uint32_t Create(ServiceCallback callback, IVServiceManager** manager);

    const HostServiceTable& GetHostServices() const { return host_; }
    void* Allocate(std::size_t size) const { return memory_.allocate(size); }
    void Free(void* block) const { memory_.free(block); }

private:
    IVServiceManager(const HostServiceTable& host, const MemoryServiceTable& memory)
        : host_(host), memory_(memory) {}

    HostServiceTable host_;
    MemoryServiceTable memory_;
};

}  // namespace Vidurer
