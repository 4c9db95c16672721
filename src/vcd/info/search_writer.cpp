/*
 * Converts scan points from sectors to BCD times, one entry each, and can tell the file's size
 * beforehand.
 */
#include "vcd/info/search_writer.h"

#include "model/project/svcd/svcd_editor.h"

void SVCDSearchWriter::BuildFromScanPoints(std::span<const std::uint32_t> sectors) {
    record_.Clear();
    record_.header.identifier = "SEARCHSV";
    record_.entries.clear();
    record_.entries.reserve(sectors.size());
    for (const std::uint32_t sector : sectors) record_.entries.push_back(MSF_BCD::FromSectors(sector));
    record_.Layout();
    // Size depends on the entries, so this has to follow the filling.
    Description().SetSearchSectors(SectorsFor(Size()));
    SetBuilt();
}

// Measures a throwaway record with default entries, as only their number matters.
std::uint32_t SVCDSearchWriter::SizeFor(std::size_t scan_points) {
    SVD_SEARCH record;
    record.entries.resize(scan_points);
    return record.EndOffset();
}

void SVCDSearchWriter::Write(std::ostream& out) {
    record_.Layout();
    record_.Write(out);
}
