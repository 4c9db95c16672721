/*
 * Sets up the stream id and payload reader that both kinds of pack use, and puts the optional
 * 8-byte subheader in front of the room where a derived class lays out its pack.
 */
#include "vcd/packs/cd_pack.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"

CDPack::CDPack(const ZREditor& project, const SVCDTrackEditor& track, const TrackEditor& project_track,
               std::uint32_t first_segment, std::uint8_t stream_id, const AVTrackEditor& stream)
    : track_(track), stream_id_(stream_id), payload_(project, project_track, first_segment, stream) {}

CDPack::~CDPack() = default;

std::span<std::uint8_t> CDPack::PutSubheader(const Subheader& subheader, bool with_subheader,
                                             std::span<std::uint8_t> buffer) {
    const std::size_t needed = kPackSize + (with_subheader ? kSubheaderSize : 0);
    if (buffer.size() < needed) QK_X::Throw(msg::kInternalSoftwareError, "a pack buffer too small");
    // With or without a subheader the span has exactly kPackSize bytes, even in a larger buffer,
    // because PackWriter::Finish compares the bytes written with the span's size.
    if (!with_subheader) return buffer.first(kPackSize);
    // Two rounds, at 0 and 4, so bytes 4 to 7 repeat bytes 0 to 3.
    for (std::size_t copy = 0; copy < kSubheaderSize; copy += 4) {
        buffer[copy] = subheader.file;
        buffer[copy + 1] = subheader.channel;
        buffer[copy + 2] = subheader.submode;
        buffer[copy + 3] = subheader.coding;
    }
    return buffer.subspan(kSubheaderSize, kPackSize);
}
