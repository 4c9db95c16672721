#pragma once

#include <array>

#include "vcd/packs/cd_pack.h"

/// Turns one stream of a Super Video CD track into MPEG-2 program-stream packs (ISO/IEC 13818-1), one a
/// sector, as the track's planning laid them out.
class SvcdPack : public CDPack {
public:
    /// The sectors that the scan information of a picture points to: the previous and the next entries of
    /// two lists, as pack numbers of the track; all ones for none.
    using ScanAddresses = std::array<std::uint32_t, 4>;
    static constexpr std::uint32_t kNoScanAddress = 0xFFFFFFFF;

    SvcdPack(const ZREditor& project, const SVCDTrackEditor& track, const TrackEditor& project_track,
             std::uint32_t first_segment, std::uint8_t stream_id, const AVTrackEditor& stream);

    /// The pack that opens a track: a system header that announces this pack's video and `audio_streams`
    /// audio streams, and padding. Its subheader repeats that of the last data pack.
    void WriteEmptyPack(std::uint32_t scr, std::uint32_t audio_streams, bool with_subheader,
                        std::span<std::uint8_t> buffer) const;
    /// A pack with one packet of this pack's stream: its next `pack.data_bytes` bytes. A video packet with
    /// time stamps holds 18 of them as scan information, placed before the picture's first slice.
    void WriteDataPack(const SVCDPackInfo& pack, const ScanAddresses& scan, bool with_subheader,
                       std::span<std::uint8_t> buffer);

private:
    Subheader subheader_;
};
