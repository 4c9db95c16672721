#include "decoders/riff/riff_chunk_index.h"

#include <array>

#include "core/errors/qk_x.h"
#include "core/util/byte_order.h"
#include "core/util/four_cc.h"
#include "storage/rtstream/rt_stream.h"

namespace {

constexpr std::uint32_t kRiff = FourCC("RIFF");
constexpr std::uint32_t kList = FourCC("LIST");
// The movie data of an AVI file: nothing in it is asked for, and it is most of the file.
constexpr std::uint32_t kMovieList = FourCC("movi");

constexpr std::int64_t kHeaderSize = 8;
constexpr std::int64_t kTypeSize = 4;
// Real files nest a few levels deep; a file nested deeper than this is recorded but not entered.
constexpr int kDeepestNesting = 32;

struct ChunkHeader {
    std::uint32_t id = 0;
    std::uint32_t size = 0;
};

bool IsContainer(std::uint32_t id) { return id == kRiff || id == kList; }

std::int64_t PaddedEnd(std::int64_t data_position, std::uint32_t size) {
    return data_position + size + (size & 1);
}

class Walker {
public:
    Walker(rt_stream& file, std::int64_t file_size, std::vector<RiffChunkIndex::Entry>& entries)
        : file_(file), file_size_(file_size), entries_(entries) {}

    void WalkForms() {
        std::int64_t position = 0;
        while (!ended_) {
            const auto header = ReadHeader(position);
            if (!header || header->id != kRiff) return;
            position = Record(position, *header, 0, std::nullopt, 0);
        }
    }

private:
    std::optional<ChunkHeader> ReadHeader(std::int64_t position) {
        if (position + kHeaderSize > file_size_) return std::nullopt;
        std::array<std::uint8_t, kHeaderSize> bytes{};
        if (!ReadAt(position, bytes)) return std::nullopt;
        return ChunkHeader{LoadBigEndian<std::uint32_t>(bytes.data()),
                           LoadLittleEndian<std::uint32_t>(bytes.data() + 4)};
    }

    std::optional<std::uint32_t> ReadType(std::int64_t position) {
        std::array<std::uint8_t, kTypeSize> bytes{};
        if (position + kTypeSize > file_size_ || !ReadAt(position, bytes)) return std::nullopt;
        return LoadBigEndian<std::uint32_t>(bytes.data());
    }

    bool ReadAt(std::int64_t position, std::span<std::uint8_t> bytes) {
        if (const std::int32_t status = file_.set_read_pos(position)) throw QK_X(ErrorFamily::Dided, status);
        if (!file_.read(bytes).moved_all(bytes.size())) ended_ = true;
        return !ended_;
    }

    // Records the chunk at `position`, walks it when it holds others, and returns where the next begins.
    std::int64_t Record(std::int64_t position, const ChunkHeader& header, std::uint32_t container,
                        std::optional<std::size_t> parent, int depth) {
        const std::int64_t data = position + kHeaderSize;
        const std::int64_t end = PaddedEnd(data, header.size);
        if (!IsContainer(header.id)) {
            // A chunk that claims more than the file holds is damage, and nothing after it can be trusted.
            if (data + header.size > file_size_) {
                ended_ = true;
                return end;
            }
            entries_.push_back({position, header.id, container, header.size, parent});
            return end;
        }
        const auto type = ReadType(data);
        if (!type) return end;
        entries_.push_back({position, header.id, *type, header.size, parent});
        const std::size_t self = entries_.size() - 1;
        if (*type != kMovieList && depth < kDeepestNesting) {
            // A recording cut short keeps its headers: its form is walked up to where the file ends.
            WalkContents(data + kTypeSize, std::min(data + header.size, file_size_), *type, self, depth + 1);
        }
        return end;
    }

    void WalkContents(std::int64_t position, std::int64_t end, std::uint32_t container, std::size_t parent,
                      int depth) {
        while (!ended_ && position + kHeaderSize <= end) {
            const auto header = ReadHeader(position);
            if (!header) return;
            position = Record(position, *header, container, parent, depth);
        }
    }

    rt_stream& file_;
    std::int64_t file_size_;
    std::vector<RiffChunkIndex::Entry>& entries_;
    bool ended_ = false;
};

}  // namespace

std::int64_t RiffChunkIndex::Entry::DataPosition() const {
    return position + kHeaderSize + (IsContainer(id) ? kTypeSize : 0);
}

RiffChunkIndex RiffChunkIndex::Build(rt_stream& file, std::int64_t file_size) {
    RiffChunkIndex index;
    Walker(file, file_size, index.entries_).WalkForms();
    return index;
}

const RiffChunkIndex::Entry* RiffChunkIndex::Find(std::optional<std::uint32_t> id,
                                                  std::optional<std::uint32_t> container) const {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        if ((!id || entry->id == *id) && (!container || entry->container == *container)) return &*entry;
    }
    return nullptr;
}
