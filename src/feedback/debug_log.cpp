/*
 * Passes lines to the sink in a shared slot. `MutedStream` has no buffer, which keeps it in a
 * failed state, so inserters skip their formatting.
 */
#include "feedback/debug_log.h"

#include <ostream>

#include "platform/handler_slot.h"

namespace {

using Slot = platform::HandlerSlot<DebugLogSink, class DebugLogFileService>;

}  // namespace

DebugLogSink SetDebugLogSink(DebugLogSink sink) { return Slot::Instance().Exchange(std::move(sink)); }

void WriteToDebugLogFile(std::string_view line) {
    if (const auto sink = Slot::Instance().Get()) (*sink)(line);
}

std::ostream& MutedStream() {
    thread_local std::ostream stream(nullptr);
    return stream;
}
