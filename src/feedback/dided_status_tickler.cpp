/*
 * Passes the status message and its portion, scaled from percent to a fraction, to the tickler; 50
 * becomes 0.5.
 */
#include "feedback/dided_status_tickler.h"

#include "core/errors/cancel_exception.h"

void DidedStatusTickler::UpdateDidedStatus() {
    constexpr double kPercent = 0.01;
    tickler_.Message(GetStatusMessage());
    tickler_.Tickle(GetPortionRemaining() * kPercent);
}

void DidedStatusTickler::ThrowIfCancelling() {
    if (tickler_.IsCancelled() && !IsCancelDisabled()) throw CancelException();
}
