#pragma once

#include <array>

#include "storage/video_cd/info_records.h"
#include "vcd/info/svcd_base_writer.h"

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
