#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class rt_stream;

/// Where the chunks of a RIFF file lie. Each chunk is a four-character id, a 32-bit little-endian size and
/// the data, padded to an even length; "RIFF" and "LIST" chunks begin their data with a four-character
/// type and hold further chunks. A file may hold several "RIFF" forms one after another, as large AVI
/// files do.
class RiffChunkIndex {
public:
    struct Entry {
        std::int64_t position = 0;  ///< Of the chunk's header.
        std::uint32_t id = 0;
        /// The type of the form or list that holds the chunk; a form's or list's own type for itself.
        std::uint32_t container = 0;
        std::uint32_t size = 0;  ///< Of the data, not counting the header or the pad byte.
        std::optional<std::size_t> parent;

        std::int64_t DataPosition() const;
    };

    /// Walks the file from its start, up to `file_size` bytes. A seek that fails throws its status in the
    /// "VLer" family; a read that fails ends the walk with what was found.
    static RiffChunkIndex Build(rt_stream& file, std::int64_t file_size);

    /// The last chunk in file order that has the id and lies in a container of the type; an absent
    /// criterion matches every chunk.
    const Entry* Find(std::optional<std::uint32_t> id, std::optional<std::uint32_t> container) const;

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
