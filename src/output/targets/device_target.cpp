#include "output/targets/device_target.h"

#include <array>
#include <thread>

#include "core/errors/recording_messages.h"
#include "feedback/confirm.h"

namespace {

// A drive answers the first commands after a change of medium with the news of that.
constexpr int kSilentTries = 10;

}  // namespace

void DeviceTarget::wait_until_ready(const DidedMessage& message) {
    for (int tries = 0; tries < kSilentTries; ++tries) {
        if (is_unit_ready()) return;
        std::this_thread::yield();
    }
    while (!is_unit_ready()) {
        DidedSimpleAlert().Beep();
        ConfirmOrCancel(std::array{message, msg::kHitOKToContinue}, AlertKind::Note);
    }
}

bool DeviceTarget::lock_drive(bool lock, std::string& owner) {
    if (!lock) owner.clear();
    return true;
}
