#include "platform/interruption.h"

#include <atomic>

namespace platform {
namespace {

// A signal handler may only touch an atomic that needs no lock.
std::atomic<bool> raised = false;
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void RaiseInterruption() noexcept { raised.store(true, std::memory_order_relaxed); }

bool InterruptionRaised() noexcept { return raised.load(std::memory_order_relaxed); }

}  // namespace platform
