#pragma once

#include "vcd/packs/cd_pack.h"

/// Turns one stream of a Video CD track into MPEG-1 system packs (ISO/IEC 11172-1), one a sector, as the
/// track's planning laid them out.
class VcdPack : public CDPack {
public:
    using CDPack::CDPack;

    /// The pack that opens a stream of a track: a system header that announces `stream_id`, and padding.
    void WriteEmptyPack(std::uint32_t scr, std::uint8_t stream_id, bool with_subheader,
                        std::span<std::uint8_t> buffer) const;
    /// A pack with one packet of the stream: `pack.stream_id`'s next `pack.data_bytes` bytes.
    void WriteDataPack(const SVCDPackInfo& pack, bool with_subheader, std::span<std::uint8_t> buffer);

private:
    Subheader SubheaderFor(std::uint8_t stream_id, std::uint8_t coding) const;
};
