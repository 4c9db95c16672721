#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

/// Holds the `std::function` that a host has installed for one service. Any thread may replace or fetch it.
/// Services whose handlers have the same type are told apart by `Service`, which is any class name.
template <typename Handler, typename Service = Handler>
class HandlerSlot {
public:
    /// The process's slot for this service. It is never destroyed, so it serves during exit too.
    static HandlerSlot& Instance() {
        static auto* const slot = new HandlerSlot;
        return *slot;
    }

    /// Installs `handler`, which may be empty, and returns the one it replaces.
    Handler Exchange(Handler handler) {
        auto next = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
        const std::scoped_lock lock(mutex_);
        const auto previous = std::exchange(handler_, std::move(next));
        return previous ? *previous : Handler();
    }

    /// Null when none is installed. No lock is held while the caller runs it, so it may use the engine.
    std::shared_ptr<const Handler> Get() const {
        const std::scoped_lock lock(mutex_);
        return handler_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Handler> handler_;
};

}  // namespace platform
