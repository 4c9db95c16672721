/*
 * Keeps the editor of a stream's description, wraps it anew for each caller, and adds up the laps
 * of a stopwatch.
 */
#include "sessions/estreams/stream_data.h"

#include "core/os/time.h"
#include "model/streams/session/stream_file_editor.h"

Stream::StreamFileEditor DVDStreamData::GetStreamFile() const {
    return Stream::StreamFileEditor(stream_file_.Embryo());
}

void DVDStreamData::SetEditor(const Stream::StreamFileEditor& stream_file) { stream_file_ = stream_file; }

void DVDStreamData::StartTimer() { started_ = ULLMicroseconds(); }

std::uint64_t DVDStreamData::StopTimer() {
    const std::uint64_t lap = ULLMicroseconds() - started_;
    // After laps of 300 and 200 microseconds this is 500, while the second stop answers 200.
    elapsed_ += lap;
    return lap;
}
