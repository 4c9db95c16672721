#pragma once

#include <functional>
#include <optional>

#include "core/errors/qk_x.h"
#include "model/streams/session/stream_file_editor.h"
#include "mpegparse/map/multiplex_state.h"

class GOPBuilder;

constexpr double MapTicksToSeconds(std::uint32_t ticks) { return ticks * (1.0 / kMapTicksPerSecond); }

/// How the map of a video stream is to be finished.
struct FinishOptions {
    bool keep_incomplete = false;  ///< A last GOP that cannot be timed keeps its entry.
    std::function<void(GOPBuilder&)> on_gop_computed;
};

/// A parser for which malformed input ends the mapping.
template <typename Parser>
class StrictParser : public Parser {
protected:
    using Parser::Parser;

    void OnError(std::int32_t code) override { QK_X::ThrowDVDErr(code); }
};

/// Writes the map and the description of one elementary stream of one VOB.
class StreamRecord {
public:
    StreamRecord(const StreamRecord&) = delete;
    StreamRecord& operator=(const StreamRecord&) = delete;
    virtual ~StreamRecord() = default;

    /// The parser for the payload of the stream's next packet, which may have a time stamp. Null skips it.
    virtual MPEGSystemStreamParser::Base* BeginPayload(std::optional<std::uint64_t> pts) = 0;

    /// For a stream that has entries.
    void Finish(const FinishOptions& options);

    bool HasEntries() const { return entry_.IsValid(); }
    const Stream::StreamFileEditor& StreamFile() const { return stream_file_; }

protected:
    StreamRecord(const Stream::StreamFileEditor& stream_file, MultiplexState& multiplex);

    virtual void FinishStream(const FinishOptions& options) = 0;

    Stream::StreamFileEditor stream_file_;
    Stream::StreamInfoEditor info_;
    Stream::MPEGMapEditor map_;
    Stream::EntryEditor entry_;  ///< The latest.
    MultiplexState& multiplex_;
};
