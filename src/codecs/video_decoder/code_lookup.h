#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "codecs/video_decoder/bit_reader.h"

namespace MpegVideo {

/// Tells in one step which code of a table comes next.
class CodeLookup {
public:
    /// `code_of` gives the code of one of the `rows`, of which there are at most 256.
    template <typename Rows, typename CodeOf = std::identity>
    explicit CodeLookup(const Rows& rows, CodeOf code_of = {}) {
        for (const auto& row : rows) longest_ = std::max(longest_, std::invoke(code_of, row).length);
        entries_.resize(std::size_t{1} << longest_);
        for (std::size_t i = 0; i < rows.size(); ++i) Add(std::invoke(code_of, rows[i]), i);
    }

    /// Consumes the code and returns its row. Bits that are no code of the table stay unread.
    std::optional<int> Read(BitReader& bits) const {
        const Entry entry = entries_[bits.ShowBits(longest_)];
        if (entry.length == 0) return std::nullopt;
        bits.FlushBits(entry.length);
        return entry.row;
    }

private:
    struct Entry {
        std::uint8_t row = 0;
        std::uint8_t length = 0;
    };

    void Add(Code code, std::size_t row) {
        const int free_bits = longest_ - code.length;
        std::fill_n(&entries_[code.bits << free_bits], 1 << free_bits,
                    Entry{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(code.length)});
    }

    int longest_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace MpegVideo
