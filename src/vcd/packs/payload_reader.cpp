/*
 * Joins the planned pieces of a stream into one run of bytes, so that a pack can ask for data
 * without knowing where segments meet. Read keeps its position between calls and has OpenPiece
 * move on when a piece is used up. There is no way back, so packs must be written in stream order.
 */
#include "vcd/packs/payload_reader.h"

#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "sessions/basic_session_file_mgr.h"
#include "vcd/packs/segment_media.h"

PayloadReader::PayloadReader(const ZREditor& project, const TrackEditor& track, std::uint32_t first_segment,
                             const AVTrackEditor& stream)
    : project_(project), track_(track), stream_(stream), first_segment_(first_segment) {}

PayloadReader::~PayloadReader() = default;

void PayloadReader::Read(std::span<std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // A spent piece stays current until more bytes are wanted, so a read that ends exactly
        // with the last piece does not throw.
        if (!media_ || offset_ == piece_length_) {
            if (media_) ++piece_;
            OpenPiece();
            continue;
        }
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), piece_length_ - offset_));
        media_->GetStream().Read(bytes.first(count), offset_);
        offset_ += count;
        bytes = bytes.subspan(count);
    }
}

void PayloadReader::OpenPiece() {
    const std::uint32_t pieces = stream_.GetEStreamArray().Size();
    // Piece and segment advance together: with first_segment_ 3, piece 2 comes from segment 5.
    const std::uint32_t segment = first_segment_ + piece_;
    if (piece_ >= pieces || segment >= track_.GetSegmentCount())
        QK_X::Throw(msg::kInternalSoftwareError, "a pack reads beyond the stream bytes that were planned");
    media_ = OpenSegmentMedia(project_, track_.GetSegment(segment));
    piece_length_ = stream_.GetEStreamArray().Get(piece_).GetStreamBytes();
    offset_ = 0;
}
