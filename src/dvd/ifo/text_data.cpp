/*
 * Sizes and serializes the texts of one language, stored as a header, items and raw text bytes.
 */
#include "dvd/ifo/text_data.h"

std::uint32_t TXTDT_LU::Layout(std::uint32_t offset) {
    header.items.count = items.size();
    header.end_address = EndOffset() - 1;
    return EndOffset(offset);
}

std::uint32_t TXTDT_LU::EndOffset(std::uint32_t offset) const {
    return bsp::EndOffset(offset, header, items, text);
}

void TXTDT_LU::Read(std::istream& in) {
    header.Read(in);
    bsp::Read(in, items, header.items.count);
    const std::uint32_t text_start = bsp::EndOffset(0, header, items);
    // The text has no count, so its length follows from the end address: with 2 items it starts at
    // 208 + 8 = 216, and an end address of 315 leaves 100 bytes.
    bsp::Read(in, text, bsp::CountFromEndAddress(header.end_address, text_start, 1));
}

void TXTDT_LU::Write(std::ostream& out) const { bsp::Write(out, header, items, text); }

void TXTDT_LU::Clear() { bsp::Clear(header, items, text); }
