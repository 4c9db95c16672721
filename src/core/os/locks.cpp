#include "core/os/locks.h"

#include <atomic>
#include <utility>

namespace {

constexpr std::int32_t kFree = 0;
constexpr std::int32_t kTaken = 1;

}  // namespace

void DidedMutex::Lock() {
    mutex_.lock();
    ++depth_;
}

bool DidedMutex::Unlock() {
    // Once this succeeds no other thread is a holder, so the depth is the caller's own.
    const std::unique_lock probe(mutex_, std::try_to_lock);
    if (!probe || depth_ == 0) return false;
    --depth_;
    mutex_.unlock();
    return true;
}

void WinSpinLock::Unlock() {
    if (word_) Release(std::exchange(word_, nullptr));
}

std::int32_t WinSpinLock::Lock(std::int32_t* word) {
    const std::atomic_ref state(*word);
    std::int32_t previous = kTaken;
    while ((previous = state.exchange(kTaken)) == kTaken) state.wait(kTaken);
    return previous;
}

std::int32_t WinSpinLock::Release(std::int32_t* word) {
    const std::atomic_ref state(*word);
    const std::int32_t previous = state.exchange(kFree);
    state.notify_all();
    return previous;
}
