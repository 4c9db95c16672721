#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/packs/stream_format.h"

class ProgramStreamEntry;

/// The pieces of a pack, in the order in which they can occur. Only `AUData` can occur more than once.
enum class ChunkKind : std::uint8_t { Header, Stuffing, PrivateHeader, AUData, SequenceEndCode, PESPadding };

/// One piece of a pack, and the access unit whose decoding time it shares: for the headers the pack's first,
/// for an end code or padding its last.
struct Chunk {
    ChunkKind kind = ChunkKind::Header;
    bool starts_au = false;  ///< It is `AUData` that begins with the unit's first byte.
    std::uint32_t size = 0;
    std::uint32_t au_index = 0;
    std::uint32_t au_size = 0;
    Ticks dts = 0;
};

/// The byte layout of one pack, which is the contract between the multiplexer and the pack writers. Layouts
/// are not stored but built again on demand; a plan that is reused allocates nothing.
class ChunkPlan {
public:
    explicit ChunkPlan(const StreamFormat& format) : format_(&format) {}

    /// Lays out the pack that starts at `position` with at most `max_bytes` of the stream. Building again
    /// with the resulting stream bytes as the maximum gives the same layout.
    void Build(const ProgramStreamEntry& vobu, const AUPosition& position, std::uint32_t max_bytes);

    /// Their sizes add up to a sector.
    std::span<const Chunk> GetChunks() const { return chunks_; }
    /// The sum of the `AUData` chunks.
    std::uint32_t GetStreamBytes() const { return stream_bytes_; }
    /// How many units have their frame start in the pack.
    std::uint32_t GetAUStarts() const { return au_starts_; }
    bool HasSequenceEnd() const { return sequence_end_; }

    bool HasPTS() const { return has_pts_; }
    bool HasDTS() const { return has_pts_ && format_->layout == StreamFormat::Layout::Video; }
    /// The absolute PTS, or 0.
    Ticks GetStartTime() const { return pts_; }
    /// The absolute DTS if there is one, else the PTS.
    Ticks GetTime() const { return HasDTS() ? dts_ : pts_; }

    /// Whether the chunk's bytes enter the decoder's buffer.
    bool CountsInBuffer(const Chunk& chunk) const {
        if (chunk.kind == ChunkKind::Stuffing) return format_->type == TrackType::RTI;
        return chunk.kind != ChunkKind::Header && chunk.kind != ChunkKind::PESPadding;
    }

private:
    struct ChunkRequest {
        const AUPosition& position;
        std::uint32_t header_size;
        std::uint32_t max_bytes;
        Ticks time_limit;  ///< No further unit is begun that is presented at or after it.
    };

    void BuildVideo(const ChunkRequest& request);
    void BuildAudio(const ChunkRequest& request);
    std::uint32_t RoomAfter(std::uint32_t header_size) const;

    void LayoutPack(const ChunkRequest& request);
    void Reset();
    void AddUnits(const ChunkRequest& request, std::uint32_t room);
    bool AddChunk(const AUIterator& au, std::uint32_t offset, std::uint32_t bytes);
    bool WantsStamp(const AUIterator& au) const;
    void EndSequence(std::uint32_t room);
    void Fill(std::uint32_t gap);

    const StreamFormat* format_;
    std::vector<Chunk> chunks_;
    std::uint32_t stream_bytes_ = 0;
    std::uint32_t au_starts_ = 0;
    bool sequence_end_ = false;
    bool has_pts_ = false;
    Ticks pts_ = 0;
    Ticks dts_ = 0;
};
