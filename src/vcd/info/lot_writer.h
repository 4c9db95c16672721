#pragma once

#include <array>

#include "storage/bsp/bsp_molecule.h"
#include "vcd/info/svcd_base_writer.h"

/// The list-identifier offset table: entry k is the offset, in 8-byte units, of list k's descriptor in the
/// play sequence, or 0xFFFF for none. Entry 0 is reserved.
struct SVD_LOT : BSPMolecule<SVD_LOT, 65536> {
    static constexpr std::uint32_t kEntries = 32768;

    std::array<BSPAtom<16>, kEntries> offsets;
};

/// Writes LOT.VCD or LOT.SVD, with the offsets into PSD.VCD or PSD.SVD.
class SVCDLotWriter : public SVCDBaseWriter {
public:
    using SVCDBaseWriter::SVCDBaseWriter;

    void Build() override;
    void Write(std::ostream& out) override;
    std::uint32_t Size() const override { return SVD_LOT::kSize; }
    std::string FileName() const override { return Named("LOT"); }

    const SVD_LOT& Record() const { return record_; }

protected:
    /// Whether the offsets are those into PSD_X.VCD.
    virtual bool IsExtended() const { return false; }

private:
    SVD_LOT record_;
};

/// Writes LOT_X.VCD, with the offsets into PSD_X.VCD.
class SVCDLotXWriter : public SVCDLotWriter {
public:
    using SVCDLotWriter::SVCDLotWriter;

    std::string FileName() const override { return "LOT_X.VCD"; }
    bool InExtensionFolder() const override { return true; }

protected:
    bool IsExtended() const override { return true; }
};
