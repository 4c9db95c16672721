#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "storage/bsp/bsp_molecule.h"

// Records whose size varies. Each has these five operations, and builds them from those of its parts:
//
//   Layout(offset)     fills in every count and address that follows from the contents; answers as EndOffset
//   EndOffset(offset)  the offset of the first byte after the record, were it to begin at `offset`
//   Write(out)         writes the fields as they stand, so Layout comes first
//   Read(in)           expects the parts in the order written, without gaps
//   Clear()            gives every field its default, and keeps the number of entries
//
// A part is a record or an atom of whole bytes, or a vector, array or optional of parts.
namespace bsp {

template <typename Part>
concept Fixed = kBitsOf<std::remove_cvref_t<Part>>
!= 0;

/// Calls `visit` for each record in `part`.
template <typename Part>
void ForEachRecord(Part& part, const auto& visit) {
    if constexpr (requires { part.has_value(); }) {
        if (part) ForEachRecord(*part, visit);
    } else if constexpr (!Fixed<Part> && requires { part.begin(); }) {
        for (auto& element : part) ForEachRecord(element, visit);
    } else {
        visit(part);
    }
}

std::uint32_t EndOffset(std::uint32_t offset, const auto&... parts) {
    const auto pass = [&]<typename Record>(const Record& record) {
        if constexpr (Fixed<Record>) {
            offset += kBitsOf<Record> / 8;
        } else {
            offset = record.EndOffset(offset);
        }
    };
    (ForEachRecord(parts, pass), ...);
    return offset;
}

std::uint32_t Layout(std::uint32_t offset, auto&... parts) {
    const auto place = [&]<typename Record>(Record& record) {
        if constexpr (Fixed<Record>) {
            offset = EndOffset(offset, record);
        } else {
            offset = record.Layout(offset);
        }
    };
    (ForEachRecord(parts, place), ...);
    return offset;
}

void Write(std::ostream& out, const auto&... parts) {
    const auto write = [&]<typename Record>(const Record& record) {
        if constexpr (Fixed<Record>) {
            WriteFixed(out, record);
        } else {
            record.Write(out);
        }
    };
    (ForEachRecord(parts, write), ...);
}

void Clear(auto&... parts) {
    const auto clear = []<typename Record>(Record& record) {
        if constexpr (Fixed<Record>) {
            record = Record();
        } else {
            record.Clear();
        }
    };
    (ForEachRecord(parts, clear), ...);
}

template <typename Record>
void Read(std::istream& in, Record& record) {
    if constexpr (Fixed<Record>) {
        ReadFixed(in, record);
    } else {
        record.Read(in);
    }
}

/// Stops with the stream, so that a damaged `count` costs no more memory than the file has records.
template <typename Record>
void Read(std::istream& in, std::vector<Record>& records, std::size_t count) {
    records.clear();
    while (records.size() < count && !BSPReadFailed(in)) Read(in, records.emplace_back());
}

template <typename Record>
void Read(std::istream& in, std::optional<Record>& record, bool present) {
    record.reset();
    if (present) Read(in, record.emplace());
}

/// How many entries lie between `start` and the last byte of a table, whose offset is `end_address`.
constexpr std::size_t CountFromEndAddress(std::uint32_t end_address, std::uint32_t start,
                                          std::uint32_t entry_size) {
    return end_address < start ? 0 : (std::size_t{end_address} - start + 1) / entry_size;
}

/// Fills in whichever of the fields `count` and `end_address` a table's header has.
void Describe(auto& header, std::size_t count, std::uint32_t size) {
    if constexpr (requires { header.count; }) header.count = count;
    if constexpr (requires { header.end_address; }) header.end_address = size - 1;
}

}  // namespace bsp

/// A header and the entries that follow it. `Header` has a field `count`, a field `end_address` (the offset
/// of the table's last byte), or both.
template <typename Header, typename Entry>
struct BSPTable {
    Header header;
    std::vector<Entry> entries;

    std::uint32_t Layout(std::uint32_t offset = 0) {
        const std::uint32_t size = bsp::Layout(0, header, entries);
        bsp::Describe(header, entries.size(), size);
        return offset + size;
    }

    void Read(std::istream& in) {
        header.Read(in);
        if constexpr (requires { header.count; }) {
            bsp::Read(in, entries, header.count);
        } else {
            bsp::Read(in, entries,
                      bsp::CountFromEndAddress(header.end_address, Header::kSize, bsp::kBitsOf<Entry> / 8));
        }
    }

    std::uint32_t EndOffset(std::uint32_t offset = 0) const {
        return bsp::EndOffset(offset, header, entries);
    }
    void Write(std::ostream& out) const { bsp::Write(out, header, entries); }
    void Clear() { bsp::Clear(header, entries); }
};

/// A table with a search pointer for each entry between the header and the entries. `Pointer` has a field
/// `start_address`: the entry's offset from the table's first byte.
template <typename Header, typename Pointer, typename Entry>
struct BSPIndexedTable {
    Header header;
    std::vector<Pointer> search_pointers;
    std::vector<Entry> entries;

    /// Adds an entry with its search pointer: `auto [pointer, entry] = table.Append()`.
    std::pair<Pointer&, Entry&> Append() { return {search_pointers.emplace_back(), entries.emplace_back()}; }

    void Resize(std::size_t count) {
        search_pointers.resize(count);
        entries.resize(count);
    }

    std::uint32_t Layout(std::uint32_t offset = 0) {
        Resize(entries.size());
        std::uint32_t size = IndexSize();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            search_pointers[i].start_address = size;
            size = bsp::Layout(size, entries[i]);
        }
        bsp::Describe(header, entries.size(), size);
        return offset + size;
    }

    void Read(std::istream& in) {
        ReadIndex(in);
        for (Entry& entry : entries) bsp::Read(in, entry);
    }

    std::uint32_t EndOffset(std::uint32_t offset = 0) const {
        return bsp::EndOffset(offset + IndexSize(), entries);
    }
    void Write(std::ostream& out) const { bsp::Write(out, header, search_pointers, entries); }
    void Clear() { bsp::Clear(header, search_pointers, entries); }

protected:
    /// Reads the header and the search pointers, and makes an entry for each.
    void ReadIndex(std::istream& in) {
        header.Read(in);
        bsp::Read(in, search_pointers, header.count);
        entries.assign(search_pointers.size(), Entry());
    }

private:
    std::uint32_t IndexSize() const { return Header::kSize + Pointer::kSize * entries.size(); }
};
