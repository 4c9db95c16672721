#pragma once

#include <memory>

#include "core/media/stream_id.h"
#include "sessions/estreams/reading/media_source.h"

class DemuxMPEGStreamParser;

namespace Stream {
class MPEGMapEditor;
}

/// Reads one elementary stream out of a program stream, counting from an entry of the stream's map.
///
/// While each read has the same entry and begins no earlier than the last one ended, every pack is parsed
/// once, in the source's buffer, and its payload goes from there to the caller. Any other read starts again
/// at its entry. Nothing is allocated in between.
class ProgramStreamReader {
public:
    struct EntryStart {
        std::uint64_t pack_position = 0;
        std::uint32_t lead_in = 0;  ///< The bytes that the stream has in that pack before the entry.
    };

    /// `map` tells which stream.
    ProgramStreamReader(MediaSource source, const Stream::MPEGMapEditor& map);
    ~ProgramStreamReader();

    MediaSource& Source() { return source_; }

    /// Fills all of `bytes`, which may reach through any number of later entries.
    void Read(const EntryStart& entry, std::uint64_t position, std::span<std::uint8_t> bytes);

private:
    class Delivery;

    void StartAt(std::uint64_t pack_position);
    void FeedUntilDelivered();

    MediaSource source_;
    StreamKey key_;
    ref_ptr<Delivery> delivery_;
    std::unique_ptr<DemuxMPEGStreamParser>
        demultiplexer_;  ///< Null until the first read and after a failure.
    std::uint64_t started_at_ = 0;
    std::uint64_t fed_to_ = 0;
};
