#include "core/os/cancel_request.h"

#include <atomic>

#include "core/errors/cancel_exception.h"

namespace cancel_request {
namespace {

// A signal handler may only touch an atomic that needs no lock.
std::atomic<bool> raised = false;
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void Raise() noexcept { raised.store(true, std::memory_order_relaxed); }

bool Raised() noexcept { return raised.load(std::memory_order_relaxed); }

void Poll() {
    if (Raised()) throw CancelException();
}

}  // namespace cancel_request
