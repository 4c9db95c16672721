#pragma once

#include <vector>

#include "storage/video_cd/info_records.h"
#include "vcd/info/svcd_base_writer.h"

/// The length of an MPEG track.
using TRK_PLAYTIMEs = MSF_BCD;

/// What an MPEG track carries; a written row always has its fifth bit set.
struct TRK_Contents : BSPMolecule<TRK_Contents, 1> {
    BSPAtom<2> OGTDescription;
    BSPFlag written;
    BSPAtom<3> VideoDescription = 3;
    BSPAtom<2> AudioDescription = 1;
};

struct SVD_TRACKS_HEADER : BSPMolecule<SVD_TRACKS_HEADER, 11> {
    BSPText<8> identifier;
    BSPAtom<16> version = 0x0100;
    BSPAtom<8> count = 1;
};

/// TRACKS.SVD: the playing time and the contents of each MPEG track, padded to whole sectors.
struct SVD_TRACKS {
    SVD_TRACKS_HEADER header;
    std::vector<TRK_PLAYTIMEs> playing_times;
    std::vector<TRK_Contents> contents;

    std::uint32_t Layout(std::uint32_t offset = 0);
    std::uint32_t EndOffset(std::uint32_t offset = 0) const;
    void Write(std::ostream& out) const;
    void Clear();
};

/// Writes TRACKS.SVD, and notes its sectors in the description.
class SVCDTracksWriter : public SVCDBaseWriter {
public:
    using SVCDBaseWriter::SVCDBaseWriter;

    void Build() override;
    void Write(std::ostream& out) override;
    std::uint32_t Size() const override;
    /// The bytes of the file once built for `mpeg_tracks`.
    static std::uint32_t SizeFor(std::uint32_t mpeg_tracks);
    std::string FileName() const override { return "TRACKS.SVD"; }

    const SVD_TRACKS& Record() const { return record_; }

private:
    SVD_TRACKS record_;
};
