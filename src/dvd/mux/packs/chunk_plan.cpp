/*
 * Fills one sector with headers, stream bytes and whatever evens out the rest. Build picks the
 * header size, byte limit and time limit by the stream's layout, and LayoutPack then resets the
 * plan and lays down headers, unit data, end code and filler in that order. Whether a time stamp
 * is needed shows only once the units are in place, so video and audio may be laid out more than
 * once, each pass starting over after has_pts_ of the one before was read.
 */
#include "dvd/mux/packs/chunk_plan.h"

#include <algorithm>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/pes_header.h"
#include "core/media/start_code.h"
#include "core/util/sector.h"
#include "dvd/plan/program_stream_entry.h"

namespace {

using Layout = StreamFormat::Layout;

constexpr std::uint32_t kSequenceEndCodeSize = start_code::kSize;
// A padding packet needs its 6-byte header and two bytes more; a smaller gap is stuffed into the PES header.
constexpr std::uint32_t kSmallestPaddingPacket = 8;

constexpr Ticks kLongestAudioPack = 2 * kTicksPerSecond;

Chunk ChunkOf(const AUIterator& au, ChunkKind kind, std::uint32_t size) {
    return {
        .kind = kind, .size = size, .au_index = au.GetIndex(), .au_size = au.GetSize(), .dts = au.GetDTS()};
}

Chunk ChunkTimedLike(Chunk chunk, ChunkKind kind, std::uint32_t size) {
    chunk.kind = kind;
    chunk.starts_au = false;
    chunk.size = size;
    return chunk;
}

}  // namespace

void ChunkPlan::Build(const ProgramStreamEntry& vobu, const AUPosition& position, std::uint32_t max_bytes) {
    const AUIterator& au = position.GetAU();
    const std::uint32_t header = format_->header_size + (position.AtStart() ? pes::kBufferFieldSize : 0);
    switch (format_->layout) {
        case Layout::Video: return BuildVideo({position, header, max_bytes, vobu.GetStopTime()});
        case Layout::Audio: return BuildAudio({position, header, max_bytes, au.GetPTS() + kLongestAudioPack});
        case Layout::Units: {
            const std::uint32_t stamp = position.GetOffset() == 0 ? pes::kTimeStampSize : 0;
            // With the limit one tick past the first unit's PTS, no unit that is presented later
            // than the first can join it in the pack.
            return LayoutPack({position, header + stamp, max_bytes, au.GetPTS() + 1});
        }
        case Layout::Records:
            // The limit of one unit's size makes a pack that starts on a record end with that
            // record at the latest.
            return LayoutPack(
                {position, format_->header_size, std::min(max_bytes, au.GetSize()), vobu.GetStopTime()});
    }
}

void ChunkPlan::BuildVideo(const ChunkRequest& request) {
    LayoutPack(request);
    if (!has_pts_) return;

    ChunkRequest stamped = request;
    stamped.header_size += 2 * pes::kTimeStampSize;
    LayoutPack(stamped);
    if (has_pts_) return;

    // The stamps pushed the I picture out of the pack, so their room becomes padding.
    ChunkRequest shortened = request;
    shortened.max_bytes = std::min(request.max_bytes, RoomAfter(stamped.header_size));
    LayoutPack(shortened);
}

void ChunkPlan::BuildAudio(const ChunkRequest& request) {
    ChunkRequest stamped = request;
    stamped.header_size += pes::kTimeStampSize;
    LayoutPack(stamped);
    // Nothing was stamped, so the stamp's room is freed. Holding the second pass to the same byte
    // count keeps a further unit, which might need a stamp, from starting in that room.
    if (!has_pts_) LayoutPack({request.position, request.header_size, stream_bytes_, request.time_limit});
}

std::uint32_t ChunkPlan::RoomAfter(std::uint32_t header_size) const {
    return kSectorSize - header_size - format_->private_header_size;
}

void ChunkPlan::LayoutPack(const ChunkRequest& request) {
    const AUIterator& first = request.position.GetAU();
    const std::uint32_t room = RoomAfter(request.header_size);

    Reset();
    chunks_.push_back(ChunkOf(first, ChunkKind::Header, request.header_size));
    if (format_->private_header_size != 0) {
        chunks_.push_back(ChunkOf(first, ChunkKind::PrivateHeader, format_->private_header_size));
    }
    AddUnits(request, std::min(room, request.max_bytes));
    // This must come before Fill, since EndSequence can give a byte back and drop the code. With
    // 2000 bytes of room and 1998 used, the 4-byte code does not fit: 1997 bytes stay, and Fill
    // gets a gap of 3.
    if (sequence_end_) EndSequence(room - stream_bytes_);
    Fill(room - stream_bytes_ - (sequence_end_ ? kSequenceEndCodeSize : 0));
}

void ChunkPlan::Reset() {
    chunks_.clear();
    stream_bytes_ = au_starts_ = 0;
    sequence_end_ = has_pts_ = false;
    pts_ = dts_ = 0;
}

void ChunkPlan::AddUnits(const ChunkRequest& request, std::uint32_t room) {
    AUIterator au = request.position.GetAU();
    std::uint32_t offset = request.position.GetOffset();
    while (AddChunk(au, offset, std::min(room - stream_bytes_, au.GetSize() - offset))) {
        // An end code can only be the last thing in a packet.
        if (stream_bytes_ == room || sequence_end_) return;
        au.Next();
        offset = 0;
        if (au.AtEnd() || au.GetPTS() >= request.time_limit) return;
    }
}

bool ChunkPlan::AddChunk(const AUIterator& au, std::uint32_t offset, std::uint32_t bytes) {
    if (bytes == 0) QK_X::Throw(msg::kEmptyChunk);

    // The frame start counts here, not the unit's first byte: with it at offset 40, a chunk of
    // bytes 0 to 39 starts no frame and one of bytes 0 to 40 does.
    if (au.GetFrameStartOffset() >= offset && au.GetFrameStartOffset() < offset + bytes) {
        if (WantsStamp(au)) {
            // A decoder applies the stamps to the first picture that starts in the packet.
            if (au_starts_ != 0) return false;
            has_pts_ = true;
            pts_ = au.GetPTS();
            dts_ = au.GetDTS();
        }
        ++au_starts_;
    }
    chunks_.emplace_back(ChunkOf(au, ChunkKind::AUData, bytes)).starts_au = offset == 0;
    stream_bytes_ += bytes;
    sequence_end_ = au.HasSEC() && offset + bytes == au.GetSize();
    return true;
}

bool ChunkPlan::WantsStamp(const AUIterator& au) const {
    return !has_pts_ && format_->layout != Layout::Records && au.GetPictureType() == PictureType::I;
}

void ChunkPlan::EndSequence(std::uint32_t room) {
    if (room >= kSequenceEndCodeSize) {
        chunks_.push_back(ChunkTimedLike(chunks_.back(), ChunkKind::SequenceEndCode, kSequenceEndCodeSize));
        return;
    }
    // The picture's last byte takes the code with it into the next pack.
    --chunks_.back().size;
    --stream_bytes_;
    sequence_end_ = false;
}

void ChunkPlan::Fill(std::uint32_t gap) {
    if (gap >= kSmallestPaddingPacket) {
        chunks_.push_back(ChunkTimedLike(chunks_.back(), ChunkKind::PESPadding, gap));
    } else if (gap != 0) {
        // Stuffing goes right behind the header chunk, ahead of a private header, and shares the
        // first unit's time. A gap of 7 ends up here, one of 8 in the branch above.
        chunks_.insert(chunks_.begin() + 1, ChunkTimedLike(chunks_.front(), ChunkKind::Stuffing, gap));
    }
}
