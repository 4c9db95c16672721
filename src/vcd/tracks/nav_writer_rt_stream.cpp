/*
 * Renders an information file completely in the constructor and then serves it from a memory ring
 * through the filter base class.
 */
#include "vcd/tracks/nav_writer_rt_stream.h"

#include <sstream>

#include "core/errors/qk_x.h"
#include "core/util/sector.h"
#include "storage/rtstream/ring_rt_stream.h"
#include "vcd/info/svcd_base_writer.h"
#include "vcd/volume/info_file_set.h"

namespace {

constexpr std::size_t kSector = kSectorSize;

}  // namespace

SVCD_nav_writer_rt_stream::SVCD_nav_writer_rt_stream(const SVCDVolumePlan& plan,
                                                     const std::string& file_name) {
    SVCDBaseWriter* const writer = FindInfoFileWriter(plan, file_name);
    // Leaves ring_ null, which is what HasFile reports.
    if (!writer) return;

    std::ostringstream out;
    writer->Write(out);
    const std::string bytes = std::move(out).str();
    const std::size_t sectors = SectorsFor(bytes.size());

    // The ring holds exactly the padded file: 3,000 bytes take two sectors, so 4,096 bytes with
    // 1,096 zeros at the end.
    auto ring = std::make_shared<ring_rt_stream>(sectors * kSector);
    if (ring->get_status() != 0) QK_X::ThrowQKErr(QK_X::kAssertionCode, "no memory for " + file_name);
    const rt_stream::transfer written =
        ring->write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const std::size_t padding = sectors * kSector - bytes.size();
    if (!written.moved_all(bytes.size()) || !ring->write_zeros(padding).moved_all(padding))
        QK_X::ThrowQKErr(QK_X::kAssertionCode, "cannot buffer " + file_name);
    ring_ = std::move(ring);
    // The base class gets a plain pointer, so ring_ must hold the ring for as long as this stream
    // is used.
    set_inner(ring_.get());
}

SVCD_nav_writer_rt_stream::~SVCD_nav_writer_rt_stream() = default;
