#pragma once

#include <span>

#include "storage/bsp/bsp_table.h"
#include "storage/video_cd/info_records.h"
#include "vcd/info/svcd_base_writer.h"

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
    /// The bytes of the file once built from `scan_points`.
    static std::uint32_t SizeFor(std::size_t scan_points);
    std::string FileName() const override { return "SEARCH.DAT"; }

    const SVD_SEARCH& Record() const { return record_; }

private:
    SVD_SEARCH record_;
};
