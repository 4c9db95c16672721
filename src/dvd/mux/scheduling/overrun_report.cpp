/*
 * Turns a buffer overflow into a diagnostic listing and an exception that carries the position in
 * the PGC. The listing is written before the throw, since nothing after it runs.
 */
#include "dvd/mux/scheduling/overrun_report.h"

#include <sstream>

#include "core/errors/mux_messages.h"
#include "dvd/mux/packs/pack_iterators.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vob_node.h"
#include "platform/diagnostics.h"

namespace {

constexpr int kHistoryLength = 25;

}  // namespace

void ReportOverrun(TrackKey key, Ticks time, const CVNode& vob) {
    const PGCTime position = MakePGCTime(vob, time);
    std::ostringstream report;
    report << "Overrun on " << key << " at time " << position << ".\n";
    DumpMuxHistory(report, vob.GetPackLists(), kHistoryLength);
    platform::WriteDiagnostic(report.view());
    throw pgc_error(msg::kBitRateExceeded, position);
}

void DumpMuxHistory(std::ostream& out, const PackListMap& lists, int count) {
    out << "Multiplexer history:\n";
    for (VOBPackIterator packs(lists); !packs.AtEnd() && count > 0; ++packs) {
        // An SCR of 0 is taken to mean not yet scheduled. Such packs do not use up the count, so
        // up to `count` lines are printed however many are skipped.
        if (packs.CurrentPack().GetSCR() == 0) continue;
        out << "LBN = " << packs.GetIndex() << "; ";
        DumpPack(out, packs.CurrentPack());
        --count;
    }
    out << '\n';
}
