#pragma once

#include <span>

#include "storage/bsp/bsp_table.h"
#include "vcd/info/disc_time.h"
#include "vcd/info/svcd_base_writer.h"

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

/// Writes SEARCH.DAT from the scan points that the formatter collects, and notes its sectors in the
/// description. `Build` alone does nothing.
class SVCDSearchWriter : public SVCDBaseWriter {
public:
    using SVCDBaseWriter::SVCDBaseWriter;

    void Build() override {}
    /// Absolute sectors, in disc order.
    virtual void BuildFromScanPoints(std::span<const std::uint32_t> sectors);
    void Write(std::ostream& out) override;
    std::uint32_t Size() const override { return record_.EndOffset(); }
    std::string FileName() const override { return "SEARCH.DAT"; }

    const SVD_SEARCH& Record() const { return record_; }

private:
    SVD_SEARCH record_;
};
