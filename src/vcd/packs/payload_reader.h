#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "model/project/root/zr_editor.h"
#include "model/project/svcd/svcd_track_editor.h"
#include "model/project/tracks/track_editor.h"

class BasicSessionFileMgr;

/// Reads the stream bytes of one stream of a track, as its planning took them: piece after piece, each the
/// "StreamBytes" of one "EStream" from one segment of the project track, starting where that segment
/// starts in its stream.
class PayloadReader {
public:
    /// `first_segment` is the segment of `track` that the first piece comes from.
    PayloadReader(const ZREditor& project, const TrackEditor& track, std::uint32_t first_segment,
                  const AVTrackEditor& stream);
    ~PayloadReader();
    PayloadReader(const PayloadReader&) = delete;
    PayloadReader& operator=(const PayloadReader&) = delete;

    /// Fills `bytes` whole, across as many pieces as that takes. Reading past the last piece is an error.
    void Read(std::span<std::uint8_t> bytes);

private:
    void OpenPiece();

    ZREditor project_;
    TrackEditor track_;
    AVTrackEditor stream_;
    std::uint32_t first_segment_ = 0;
    std::uint32_t piece_ = 0;
    std::uint32_t piece_length_ = 0;
    std::uint64_t offset_ = 0;  ///< Bytes read of the current piece.
    std::unique_ptr<BasicSessionFileMgr> media_;
};
