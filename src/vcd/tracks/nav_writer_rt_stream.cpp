#include "vcd/tracks/nav_writer_rt_stream.h"

#include <sstream>

#include "core/errors/qk_x.h"
#include "core/util/path_strings.h"
#include "core/util/sector.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "vcd/info/entries_writer.h"
#include "vcd/info/info_writer.h"
#include "vcd/info/lot_writer.h"
#include "vcd/info/psd_writer.h"
#include "vcd/info/search_writer.h"
#include "vcd/info/tracks_writer.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

constexpr std::size_t kSector = kSectorSize;

/// By the base name first, so that "PSD.VCD" and "PSD.SVD" are one file; the names of the extension files
/// and of the Super Video CD's own files must match whole.
SVCDBaseWriter* WriterOf(const SVCDVolumePlan& plan, const std::string& file_name) {
    const std::string base = GetBaseName(file_name);
    if (base == "INFO") return &plan.GetInfoWriter();
    if (base == "ENTRIES") return &plan.GetEntriesWriter();
    if (base == "LOT") return &plan.GetLotWriter();
    if (base == "PSD") return &plan.GetPSDWriter();
    if (plan.IsSuperVideoCD()) {
        if (file_name == "SEARCH.DAT") return &plan.GetSearchWriter();
        if (file_name == "TRACKS.SVD") return &plan.GetTracksWriter();
    } else {
        if (file_name == "LOT_X.VCD") return &plan.GetLotXWriter();
        if (file_name == "PSD_X.VCD") return &plan.GetPSDXWriter();
    }
    return nullptr;
}

}  // namespace

SVCD_nav_writer_rt_stream::SVCD_nav_writer_rt_stream(const SVCDVolumePlan& plan,
                                                     const std::string& file_name) {
    SVCDBaseWriter* const writer = WriterOf(plan, file_name);
    if (!writer) return;

    std::ostringstream out;
    writer->Write(out);
    const std::string bytes = std::move(out).str();
    const std::size_t sectors = SectorsFor(bytes.size());

    auto ring = std::make_shared<ring_rt_stream>(sectors * kSector);
    if (ring->get_status() != 0) QK_X::ThrowQKErr(QK_X::kAssertionCode, "no memory for " + file_name);
    const rt_stream::transfer written =
        ring->write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const std::size_t padding = sectors * kSector - bytes.size();
    if (!written.moved_all(bytes.size()) || !ring->write_zeros(padding).moved_all(padding))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "cannot buffer " + file_name);
    ring_ = std::move(ring);
    set_inner(ring_.get());
}

SVCD_nav_writer_rt_stream::~SVCD_nav_writer_rt_stream() = default;
