#pragma once

#include <atomic>
#include <cstdint>

namespace Vidurer {

/// An object that the library hands out with one reference, which the caller gives back with `Release`.
class IVCounted {
public:
    void AddRef() { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

protected:
    virtual ~IVCounted() = default;

private:
    std::atomic<std::uint32_t> references_{1};
};

}  // namespace Vidurer
