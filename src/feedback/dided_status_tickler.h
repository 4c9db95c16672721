#pragma once

#include "core/util/tickler.h"
#include "feedback/dided_status.h"

/// A status that reports to a `Tickler`, for a caller who has the one and must pass the other.
class DidedStatusTickler : public DidedStatus {
public:
    DidedStatusTickler() = default;
    explicit DidedStatusTickler(const Tickler& tickler) : tickler_(tickler) {}

    void UpdateDidedStatus() override;
    /// Throws a `CancelException` once the tickler is cancelled, unless cancelling is disabled.
    void ThrowIfCancelling() override;

private:
    const Tickler tickler_;
};
