/*
 * Keeps one log and one device manager for the process behind a single mutex, making each when
 * first asked for. Callers get shared ownership, so an object they still hold outlives Cleanup.
 */
#include "devices/recording/padus_device_manager.h"

#include <mutex>

#include "core/errors/qk_x.h"

namespace block_device {
namespace {

struct {
    std::mutex mutex;
    std::shared_ptr<recording::CdxLog> log;
    std::shared_ptr<recording::CdxDeviceManager> manager;
} objects;

// The caller must hold the mutex; it is not recursive, so GetLog cannot be called from under it.
std::shared_ptr<recording::CdxLog> LogLocked() {
    if (!objects.log) objects.log = std::make_shared<recording::CdxLog>();
    return objects.log;
}

}  // namespace

bool PadusDeviceManager::DeviceMgrExists() {
    const std::scoped_lock lock(objects.mutex);
    return objects.manager != nullptr;
}

std::shared_ptr<recording::CdxLog> PadusDeviceManager::GetLog() {
    const std::scoped_lock lock(objects.mutex);
    return LogLocked();
}

std::shared_ptr<recording::CdxDeviceManager> PadusDeviceManager::GetCCDxDeviceMgr() {
    const std::scoped_lock lock(objects.mutex);
    if (!objects.manager) {
        auto manager = std::make_shared<recording::CdxDeviceManager>();
        if (!manager->initialise(*LogLocked())) QK_X::ThrowQKErr(QK_X::kAssertionCode);
        // Stored only after initialise succeeds, so a failed attempt is not kept and the next call
        // starts afresh.
        objects.manager = std::move(manager);
    }
    return objects.manager;
}

void PadusDeviceManager::Cleanup() {
    const std::scoped_lock lock(objects.mutex);
    objects.manager.reset();
    objects.log.reset();
}

void cleanup() { PadusDeviceManager().Cleanup(); }

}  // namespace block_device
