/*
 * Sizes and reads the parental table, whose header holds a single title set count for all levels.
 */
#include "dvd/ifo/parental_table.h"

std::uint32_t PTL_MAIT::Layout(std::uint32_t offset) {
    // Taken from the last level of the last country; without countries the old count stays.
    if (!entries.empty()) header.title_set_count = entries.back().back().title_sets.size();
    return BSPIndexedTable::Layout(offset);
}

void PTL_MAIT::Read(std::istream& in) {
    // Comes first because the loop needs the header's count.
    ReadIndex(in);
    for (PTL_MAI& country : entries) {
        for (PTL_LVLI& level : country) {
            bsp::Read(in, level.video_manager);
            bsp::Read(in, level.title_sets, header.title_set_count);
        }
    }
}
