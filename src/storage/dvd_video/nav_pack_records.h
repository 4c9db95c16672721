#pragma once

#include <cstddef>

#include "storage/dvd_video/highlight_information.h"

// The two records of a NAV pack. Times are those of the 90 kHz clock; an address counts sectors from the NAV
// pack itself.

/// General information of the PCI.
struct PCI_GI : BSPMolecule<PCI_GI, 60> {
    BSPAtom<32> lbn;  ///< Within the VOB set.
    BSPAtom<2> analog_protection;
    BSP_RESERVED_BITS(30);
    BSPAtom<32> prohibited_operations;
    BSPAtom<32> start_time;
    BSPAtom<32> end_time;
    BSPAtom<32> sequence_end_time;  ///< 0 without a sequence end code.
    BSPAtom<32> cell_elapsed_time;  ///< BCD.
    BSP_RESERVED_BYTES(32);         // The recording code.
};

/// Presentation control information: what a player needs while it shows the VOBU.
struct PCI : BSPMolecule<PCI, 979> {
    PCI_GI general;
    BSP_RESERVED_BYTES(36);  // Angles that do not change seamlessly.
    HLI highlight;
    BSP_RESERVED_BYTES(189);  // Recording information.
};

/// General information of the DSI.
struct DSI_GI : BSPMolecule<DSI_GI, 32> {
    BSPAtom<32> scr;
    BSPAtom<32> lbn;
    BSPAtom<32> end_address;
    std::array<BSPAtom<32>, 3> reference_end_addresses;
    BSPAtom<16> vob_id;
    BSPPaddedAtom<8, 1, bool> recordable_disc;
    BSPAtom<8> cell_id;
    BSPAtom<32> cell_elapsed_time;
};

/// Seamless playback information.
struct SML_PBI : BSPMolecule<SML_PBI, 148> {
    BSPFlag pre_unit;
    BSPFlag interleaved;
    BSPFlag unit_start;
    BSPFlag unit_end;
    BSP_RESERVED_BITS(12);
    BSPAtom<32> unit_end_address;
    BSPAtom<32> next_unit_address;
    BSPAtom<16> next_unit_size;
    BSPAtom<32> vob_start_time;
    BSPAtom<32> vob_end_time;
    BSP_RESERVED_BYTES(128);  // Gaps in the audio, of which a VOB has none.
};

/// The next interleaved unit of an angle.
struct AngleDestination : BSPMolecule<AngleDestination, 6> {
    BSPAtom<32> address;
    BSPAtom<16> size;
};

using SML_AGLI = std::array<AngleDestination, 9>;

/// Where a search by some span of time leads.
struct SearchAddress : BSPMolecule<SearchAddress, 4> {
    static constexpr std::uint32_t kOutsideCell = 0x3FFF'FFFF;

    BSPFlag has_video;
    BSPFlag video_on_the_way;  ///< Between the target and that of the next shorter search.
    BSPAtom<30> distance = kOutsideCell;
};

using VOBU_SRI = std::array<SearchAddress, 42>;

/// Data search information: what a player needs to find other VOBUs.
struct DSI : BSPMolecule<DSI, 1017> {
    DSI_GI general;
    SML_PBI seamless;
    SML_AGLI angles;
    VOBU_SRI search;
    std::array<BSPAtom<16>, 8> audio_sync_addresses;
    std::array<BSPAtom<32>, 32> subpicture_sync_addresses;
    BSP_RESERVED_BYTES(471);
};

/// Where a NAV pack's sector holds its records. The pack header (14 bytes) and the system header (24) come
/// first; then each record is the payload of a packet of private stream 2, behind the number of its
/// substream.
namespace nav_pack {

inline constexpr std::size_t kPacketHeaderSize = 6;
inline constexpr std::size_t kPCIPayloadSize = 1 + PCI::kSize;
inline constexpr std::size_t kDSIPayloadSize = 1 + DSI::kSize;

inline constexpr std::size_t kSystemHeaderAt = 14;
inline constexpr std::size_t kPCIPacketAt = kSystemHeaderAt + 24;
inline constexpr std::size_t kPCIAt = kPCIPacketAt + kPacketHeaderSize + 1;
inline constexpr std::size_t kDSIPacketAt = kPCIAt + PCI::kSize;
inline constexpr std::size_t kDSIAt = kDSIPacketAt + kPacketHeaderSize + 1;

}  // namespace nav_pack
