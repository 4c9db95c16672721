#pragma once

namespace platform {

/// Whether the process has been asked from outside to stop what it is doing, as a command is on Ctrl-C. The
/// platform's own waits for other processes end on it; the engine's loops learn of it as a cancel request.
void RaiseInterruption() noexcept;  ///< Safe in a signal handler.
bool InterruptionRaised() noexcept;

}  // namespace platform
