#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "storage/rtstream/file_rt_stream.h"
#include "support/files.h"

namespace test {

/// A file in memory, which notes the size of every write and can run out of room.
class MemoryStream : public file_rt_stream {
public:
    explicit MemoryStream(Bytes initial = {}) : contents(std::move(initial)) {}

    transfer read_at(std::int64_t pos, buffer bytes) override {
        if (pos >= std::ssize(contents)) return {};
        const std::size_t count = std::min(bytes.size(), contents.size() - pos);
        std::copy_n(contents.begin() + pos, count, bytes.begin());
        return {count};
    }

    transfer write_at(std::int64_t pos, const_buffer bytes) override {
        const std::size_t count = std::clamp<std::int64_t>(capacity - pos, 0, std::ssize(bytes));
        if (count == 0) return {};
        contents.resize(std::max(contents.size(), pos + count));
        std::copy_n(bytes.begin(), count, contents.begin() + pos);
        writes.push_back(count);
        return {count};
    }

    file_size get_file_size() override { return {std::ssize(contents)}; }

    std::int32_t set_file_size(std::int64_t size) override {
        contents.resize(size);
        return 0;
    }

    Bytes contents;
    std::vector<std::size_t> writes;
    std::int64_t capacity = kUnbounded;  ///< Writes stop short here, with no error.
};

/// What one read of up to `count` bytes delivers.
inline Bytes ReadBytes(rt_stream& stream, std::size_t count) {
    Bytes bytes(count);
    bytes.resize(stream.read(bytes).count);
    return bytes;
}

}  // namespace test
