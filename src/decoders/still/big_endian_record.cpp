/*
 * Reads all the bytes first, then walks the layout text item by item, turning each item into
 * values from the next uncovered bytes; a bad item gives up the whole record, though the stream
 * has already moved past it.
 */
#include "decoders/still/big_endian_record.h"

#include <charconv>

#include "core/util/byte_order.h"
#include "storage/rtstream/rt_stream.h"

namespace {

struct Item {
    std::size_t size = 0;
    std::size_t count = 1;
};

// The item at the start of `layout`, which it then leaves behind.
std::optional<Item> TakeItem(std::string_view& layout) {
    Item item;
    // The layout must not be empty here; the caller's loop sees to that.
    switch (layout.front()) {
        case '1': item.size = 1; break;
        case '2': item.size = 2; break;
        case '4': item.size = 4; break;
        default: return std::nullopt;
    }
    layout.remove_prefix(1);
    if (!layout.empty() && layout.front() == '[') {
        const std::size_t close = layout.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view digits = layout.substr(1, close - 1);
        // Replaces the default of 1, so that "2[]" yields no values and covers no bytes.
        item.count = 0;
        if (!digits.empty()) {
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), item.count);
            if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
        }
        layout.remove_prefix(close + 1);
    }
    // A separator is dropped even with nothing after it, so "4,2," reads like "4,2".
    if (!layout.empty()) {
        if (layout.front() != ',' && layout.front() != ' ') return std::nullopt;
        layout.remove_prefix(1);
    }
    return item;
}

std::uint32_t BigEndianAt(const std::uint8_t* bytes, std::size_t size) {
    switch (size) {
        case 1: return bytes[0];
        case 2: return LoadBigEndian<std::uint16_t>(bytes);
        default: return LoadBigEndian<std::uint32_t>(bytes);
    }
}

}  // namespace

std::optional<std::vector<std::uint32_t>> ReadBigEndianRecord(rt_stream& file, std::size_t size,
                                                              std::string_view layout) {
    std::vector<std::uint8_t> bytes(size);
    if (!file.read(bytes).moved_all(size)) return std::nullopt;

    std::vector<std::uint32_t> values;
    std::size_t covered = 0;
    while (!layout.empty()) {
        const auto item = TakeItem(layout);
        // Dividing what is left keeps a huge count from overflowing a product, and keeps covered
        // within size. With size 12 and "4,2,1[6]", 6 bytes remain at the last item: a count of 6
        // passes, 7 fails.
        if (!item || item->count > (size - covered) / item->size) return std::nullopt;
        for (std::size_t i = 0; i < item->count; ++i, covered += item->size)
            values.push_back(BigEndianAt(bytes.data() + covered, item->size));
    }
    if (covered != size) return std::nullopt;
    return values;
}
