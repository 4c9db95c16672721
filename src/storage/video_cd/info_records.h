#pragma once

#include <array>
#include <cstdint>

#include "core/util/sector.h"
#include "storage/bsp/bsp_molecule.h"
#include "storage/bsp/bsp_table.h"

// The information files of a Video CD and a Super Video CD, each field once with its width: the writers
// build them, and the recorder and the disc's layout read and patch them through these records alone.

/// A position or a length on a compact disc as minute, second and frame, each in binary-coded decimal.
struct MSF_BCD : BSPMolecule<MSF_BCD, 3> {
    BSPAtom<8> minute;
    BSPAtom<8> second;
    BSPAtom<8> frame;

    static MSF_BCD FromSectors(std::uint32_t sectors) {
        const cd::Msf msf = cd::Msf::Of(sectors);
        MSF_BCD time;
        time.minute.SetBCD(msf.minute);
        time.second.SetBCD(msf.second);
        time.frame.SetBCD(msf.frame);
        return time;
    }
    std::uint32_t Sectors() const {
        return cd::Msf{minute.GetBCD(), second.GetBCD(), frame.GetBCD()}.Sectors();
    }

    /// Whole seconds only, as INFO gives the start of the segment area.
    static MSF_BCD FromSectorsToTheSecond(std::uint32_t sectors) {
        MSF_BCD time = FromSectors(sectors);
        time.frame = 0;
        return time;
    }
};

/// What a segment play item shows, one byte for each of its segments.
struct SPI_Contents : BSPMolecule<SPI_Contents, 1> {
    BSPAtom<2> OGTDescription;
    BSPFlag continuation;  ///< A further segment of the item.
    BSPAtom<3> VideoDescription;
    BSPAtom<2> AudioDescription;
};

struct SVD_INFO_Flags : BSPMolecule<SVD_INFO_Flags, 1> {
    BSPFlag MultiSession;
    BSPFlag StartAtSequence2;
    BSPFlag StartAtListID2;
    BSPFlag CCMPEGUserDataPresent;
    BSPFlag SpecialInfoEncMPEGPic;
    BSPAtom<2> DiscUseRestrictionCat;
    BSPFlag KaraokeBihPresent;
};

/// INFO.VCD or INFO.SVD: what the disc is, the album it belongs to, and where its play sequence and segment
/// play items are.
struct SVD_INFO : BSPMolecule<SVD_INFO, 2048> {
    static constexpr std::uint32_t kMaxPALFlags = 104;
    static constexpr std::uint32_t kMaxSegments = 1980;
    static constexpr std::uint32_t kVolumeStartTimes = 5;
    /// Offsets in the play sequence count units of this many bytes.
    static constexpr std::uint32_t kOffsetMultiplier = 8;

    BSPText<8> system_identifier;
    BSPAtom<16> version = 0x0100;  ///< The version in the high byte, the profile in the low.
    BSPText<16, ' '> album_identifier;
    BSPAtom<16> volume_count;
    BSPAtom<16> volume_number;
    std::array<BSPFlag, kMaxPALFlags> pal_flags;  ///< One for each MPEG track, in order.
    SVD_INFO_Flags flags;
    BSPAtom<32> psd_size;  ///< Bytes.
    MSF_BCD first_segment;
    BSPAtom<8> offset_multiplier = kOffsetMultiplier;
    BSPAtom<16> max_list_id;
    BSPAtom<16> segment_count;
    std::array<SPI_Contents, kMaxSegments> segment_contents;
    std::array<BSPAtom<16>, kVolumeStartTimes> volume_start_times;
    BSP_RESERVED_BYTES(2);
};

/// An entry point: the disc track that holds it, and its sector.
struct ENTRIES_NO : BSPMolecule<ENTRIES_NO, 4> {
    BSPAtom<8> track = 1;  ///< Binary-coded decimal.
    MSF_BCD position;
};

/// ENTRIES.VCD or ENTRIES.SVD: the entry points of all MPEG tracks, in disc order.
struct SVD_ENTRIES : BSPMolecule<SVD_ENTRIES, 2048> {
    static constexpr std::uint32_t kMaxEntries = 500;

    BSPText<8> identifier;
    BSPAtom<16> version = 0x0100;
    BSPAtom<16> count = 1;
    std::array<ENTRIES_NO, kMaxEntries> entries;
    BSP_RESERVED_BYTES(36);
};

/// The position of one scan point on the disc.
using SVD_SCAN_POINTs = MSF_BCD;

struct SVD_SEARCH_HEADER : BSPMolecule<SVD_SEARCH_HEADER, 13> {
    BSPText<8> identifier;
    BSPAtom<16> version = 0x0100;
    BSPAtom<16> count = 1;
    BSPAtom<8> time_interval = 1;  ///< Between two scan points, in half seconds.
};

/// SEARCH.DAT: the scan points of all MPEG tracks, in disc order. It is not padded.
using SVD_SEARCH = BSPTable<SVD_SEARCH_HEADER, SVD_SCAN_POINTs>;
