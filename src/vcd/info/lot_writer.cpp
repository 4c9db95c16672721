/*
 * Fills the offset table from the description's list identifiers, in plain or extended form, after
 * the list limits have been checked.
 */
#include "vcd/info/lot_writer.h"

#include "model/project/svcd/svcd_editor.h"
#include "vcd/info/info_file_limits.h"

void SVCDLotWriter::Build() {
    const SVCDEditor disc = Description();
    SVCDLimits::CheckLists(disc);
    record_.Clear();

    const auto lists = disc.FindListIDArray();
    const std::string table = FileName();
    // The last entry keeps its 0, as the table has always been written.
    for (std::uint32_t k = 0; k + 1 < SVD_LOT::kEntries; ++k) {
        // With three identifiers, entries 0 to 2 come from the description and 3 to 32766 become
        // 0xFFFF.
        if (k >= lists.Size()) {
            record_.offsets[k] = SVCDLimits::kNoList16;
            continue;
        }
        const ListIDEditor list = lists.Get(k);
        record_.offsets[k] = SVCDLimits::ListOffsetField(
            IsExtended() ? list.GetListIDOffsetX() : list.GetListIDOffset(), table);
    }
    SetBuilt();
}

void SVCDLotWriter::Write(std::ostream& out) { record_.Write(out); }
