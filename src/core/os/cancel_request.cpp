#include "core/os/cancel_request.h"

#include "core/errors/cancel_exception.h"
#include "platform/interruption.h"

namespace cancel_request {

void Raise() noexcept { platform::RaiseInterruption(); }

bool Raised() noexcept { return platform::InterruptionRaised(); }

void Poll() {
    if (Raised()) throw CancelException();
}

}  // namespace cancel_request
