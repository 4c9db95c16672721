#include "decoders/factory/event_registry.h"

#include <memory>
#include <mutex>

#include "core/os/locks.h"

namespace {

std::mutex creation;
std::unique_ptr<PIEventRegistry> the_registry;
std::atomic<PIEventRegistry*> existing = nullptr;

}  // namespace

PIEventHandler::~PIEventHandler() { Unregister(); }

void PIEventHandler::Register(PIEventRegistry* registry) {
    PIEventRegistry& target = registry ? *registry : PIEventRegistry::Instance();
    target.Add(*this);
    registry_ = &target;
}

void PIEventHandler::Unregister() {
    // A registry forgets its handlers as it goes, so one that a handler remembers is still there.
    if (!registry_) return;
    registry_->Remove(*this);
    registry_ = nullptr;
}

PIEventRegistry::~PIEventRegistry() {
    WinSpinLock hold(&lock_word_);
    closing_ = true;
    for (auto& [handler, name] : handlers_) handler->registry_ = nullptr;
    handlers_.clear();
    if (existing == this) existing = nullptr;
}

PIEventRegistry& PIEventRegistry::Instance() {
    std::lock_guard hold(creation);
    if (!the_registry) {
        the_registry = std::make_unique<PIEventRegistry>();
        existing = the_registry.get();
    }
    return *the_registry;
}

PIEventRegistry* PIEventRegistry::Existing() { return existing; }

void PIEventRegistry::Add(PIEventHandler& handler) {
    WinSpinLock hold(&lock_word_);
    handlers_[&handler] = &handler.name_;
}

std::size_t PIEventRegistry::Remove(PIEventHandler& handler) {
    // While the registry is being destroyed, the destroying thread holds the lock.
    if (closing_) return handlers_.erase(&handler);
    WinSpinLock hold(&lock_word_);
    return handlers_.erase(&handler);
}
