#include "dvd/ifo/title_tables.h"

// No title states its number of chapters: it runs up to the next title, or to the table's end.
void VTS_PTT_SRPT::Read(std::istream& in) {
    ReadIndex(in);
    if (header.end_address == 0) return;

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::int64_t start = search_pointers[i].start_address;
        const std::int64_t end =
            i + 1 < entries.size() ? search_pointers[i + 1].start_address.Get32() : header.end_address + 1;
        bsp::Read(in, entries[i], end > start ? (end - start) / PTT_SRP::kSize : 0);
    }
}
