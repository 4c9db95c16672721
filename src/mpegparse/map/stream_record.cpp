#include "mpegparse/map/stream_record.h"

StreamRecord::StreamRecord(const Stream::StreamFileEditor& stream_file, MultiplexState& multiplex)
    : stream_file_(stream_file),
      info_(stream_file.GetStreamInfoEditor()),
      map_(stream_file.GetMPEGMap()),
      multiplex_(multiplex) {}

void StreamRecord::Finish(const FinishOptions& options) {
    FinishStream(options);
    map_.SetMPEGStreamType(multiplex_.Mode());

    // A bare video stream has no time stamps, and keeps the timecode of its first GOP.
    const std::uint32_t first_pts = map_.GetEntryArray().Front().GetPTS();
    if (multiplex_.Mode() != Stream::eMPEGStreamType::Elementary &&
        first_pts != Stream::MPEGMapEditor::kUnknown)
        info_.SetStartTime(MapTicksToSeconds(first_pts));
}
