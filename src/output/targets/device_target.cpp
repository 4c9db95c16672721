/*
 * Holds a device for targets that write to a drive, and waits until that drive is ready, first by
 * quiet polling and then by asking the user.
 */
#include "output/targets/device_target.h"

#include <array>
#include <thread>

#include "core/errors/qk_x.h"
#include "core/errors/recording_messages.h"
#include "devices/mmc/device.h"
#include "feedback/confirm.h"

namespace {

// A drive answers the first commands after a change of medium with the news of that.
constexpr int kSilentTries = 10;

}  // namespace

DeviceTarget::DeviceTarget() = default;

DeviceTarget::DeviceTarget(const block_device::device& drive)
    : device_(std::make_unique<block_device::device>(drive)) {}

DeviceTarget::~DeviceTarget() = default;

bool DeviceTarget::is_unit_ready() {
    // A target made without a drive has no device to ask.
    if (!device_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    return device_->test_unit_ready() == 0;
}

void DeviceTarget::wait_until_ready(const DidedMessage& message) {
    for (int tries = 0; tries < kSilentTries; ++tries) {
        if (is_unit_ready()) return;
        std::this_thread::yield();
    }
    // No limit applies here: the user is asked again after each OK until the drive is ready.
    while (!is_unit_ready()) {
        DidedSimpleAlert().Beep();
        ConfirmOrCancel(std::array{message, msg::kHitOKToContinue}, AlertKind::Note);
    }
}

bool DeviceTarget::lock_drive(bool lock, std::string& owner) {
    // The owner's name is cleared only on release.
    if (!lock) owner.clear();
    return true;
}
