#pragma once

#include <iosfwd>

#include "dvd/mux/packs/pack_list.h"

/// Tells the diagnostic output that the buffer of stream `key` overflowed at `time`, and which packs were
/// scheduled last; then throws the `pgc_error` for too high a bit rate.
[[noreturn]] void ReportOverrun(TrackKey key, Ticks time, const CVNode& vob);

/// Lists the earliest `count` packs that have an SCR.
void DumpMuxHistory(std::ostream& out, const PackListMap& lists, int count);
