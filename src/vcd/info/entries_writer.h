#pragma once

#include <array>

#include "vcd/info/disc_time.h"
#include "vcd/info/svcd_base_writer.h"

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

class SVCDEntriesWriter : public SVCDBaseWriter {
public:
    using SVCDBaseWriter::SVCDBaseWriter;

    void Build() override;
    void Write(std::ostream& out) override;
    std::uint32_t Size() const override { return SVD_ENTRIES::kSize; }
    std::string FileName() const override { return Named("ENTRIES"); }

    const SVD_ENTRIES& Record() const { return record_; }

private:
    SVD_ENTRIES record_;
};
