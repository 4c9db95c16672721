#pragma once

#include <cstdint>

#include "pipes/open_tickler.h"

/// Synchronous data-flow filters: each reads what its input pins hold, works, and writes to its output
/// pins, on the thread that calls it.
namespace DidedPipes {

/// The root of every pipe filter. Classes derive from it virtually, so that one that is a filter in
/// several ways holds one.
class Filter {
public:
    virtual ~Filter() = default;

    /// Once, before the first `Process`.
    virtual void Prepare() {}
    /// Once, after the last `Process`.
    virtual void Finish() {}
};

/// A filter that works when it is called. Users construct it, connect its pins, `Prepare`, call
/// `Process` until it answers 0, `Finish` and destroy it.
class FilterSync : public virtual Filter {
public:
    /// Does at most `count` units of work (the filter's own unit) with what the inputs hold now, and
    /// answers the units done; 0 when nothing could be done. The tickler reports progress and asks
    /// whether to stop.
    virtual std::int64_t Process(OpenTickler tickler, std::int64_t count) = 0;
};

}  // namespace DidedPipes
