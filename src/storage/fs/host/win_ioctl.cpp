#include "storage/fs/host/win_ioctl.h"

#include "core/errors/trace.h"
#include "platform/clock.h"

using platform::File;

namespace {

constexpr int kLockAttempts = 20;
constexpr int kLockRetryMs = 500;

}  // namespace

WinIOCTL::WinIOCTL(std::string device_path, platform::DriveKind kind) : device_path_(std::move(device_path)) {
    if (!CanControl(kind)) {
        DebugPrintf("Cannot eject.  Drive type is incorrect.\n");
        return;
    }
    const bool optical = kind == platform::DriveKind::Optical;
    device_ = File::Open(device_path_, optical ? File::Access::Read : File::Access::ReadWrite).value;
}

bool WinIOCTL::Lock() {
    if (!device_.IsOpen()) return false;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (!device_.Lock(File::LockKind::Exclusive)) return true;
        platform::SleepMilliseconds(kLockRetryMs);
    }
    return false;
}

bool WinIOCTL::Unlock() { return device_.IsOpen() && !device_.Unlock(); }

bool WinIOCTL::Dismount() { return device_.IsOpen() && !platform::Dismount(device_path_); }

bool WinIOCTL::Close() { return device_.IsOpen() && !device_.Close(); }
