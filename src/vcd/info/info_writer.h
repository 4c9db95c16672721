#pragma once

#include <array>

#include "vcd/info/disc_time.h"
#include "vcd/info/svcd_base_writer.h"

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

/// Writes INFO.VCD or INFO.SVD. Building it sets the project's album sequence number to 0, the volume
/// number that every disc of ours carries.
class SVCDInfoWriter : public SVCDBaseWriter {
public:
    /// Upper case, as the album's name when the project gives none.
    static constexpr const char* kMakerName = "VELMOSYS";

    using SVCDBaseWriter::SVCDBaseWriter;

    void Build() override;
    void Write(std::ostream& out) override;
    std::uint32_t Size() const override { return SVD_INFO::kSize; }
    std::string FileName() const override { return Named("INFO"); }

    const SVD_INFO& Record() const { return record_; }

private:
    SVD_INFO record_;
};
