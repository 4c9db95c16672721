#pragma once

#include <array>

#include "storage/video_cd/info_records.h"
#include "vcd/info/svcd_base_writer.h"

/// Writes ENTRIES.VCD or ENTRIES.SVD from the entry points of the description.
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
