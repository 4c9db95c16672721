#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "decoders/graph/media_type.h"
#include "decoders/graph/status.h"

class rt_stream;

namespace DirectShow {

/// A source that reads a file.
class IFileSourceFilter {
public:
    virtual ~IFileSourceFilter() = default;

    /// `path` is UTF-8. `type` may be null, for the source to tell it from the content.
    virtual Status Load(const std::string& path, const MediaType* type) = 0;
    /// `kFalse` and an empty path when nothing is loaded. `type` may be null.
    virtual Status GetCurFile(std::string& path, MediaType* type) = 0;
};

/// The output pin of a stream source: its bytes, read by position by the splitter downstream.
class IAsyncReader {
public:
    virtual ~IAsyncReader() = default;

    /// Fills `buffer` from `position`; `kFalse` with a short count at the end, a failure when the bytes
    /// cannot be read.
    virtual Status SyncRead(std::int64_t position, std::span<std::uint8_t> buffer, std::size_t& count) = 0;
    /// The total length, and the bytes that can be read now.
    virtual Status Length(std::int64_t& total, std::int64_t& available) = 0;
};

/// The engine's stream source: its "Output" announces the type it is given and reads through the byte
/// stream it is given.
class IRTStreamSource {
public:
    virtual ~IRTStreamSource() = default;

    /// `source` is borrowed, and must outlive the graph. A null `type` announces a plain stream.
    virtual Status SetSource(rt_stream* source, const MediaType* type) = 0;
};

/// The engine's stream sink: it writes the payload of every sample it takes into its target, as it is.
class IRTStreamSink {
public:
    virtual ~IRTStreamSink() = default;

    /// `target` is borrowed, and must outlive the graph.
    virtual Status SetTarget(rt_stream* target) = 0;
    /// From then on the sink takes video only.
    virtual Status TakeVideoOnly() = 0;
    /// From then on the sink takes audio only.
    virtual Status TakeAudioOnly() = 0;
    /// The start of the first sample taken and the end of the last, in 100 ns units; both 0 before one.
    virtual Status GetTimeRange(std::int64_t& start, std::int64_t& stop) = 0;
    /// The target's write position, read while no sample is being written; 0 without a target.
    virtual Status GetWritePosition(std::int64_t& position) = 0;
};

}  // namespace DirectShow
