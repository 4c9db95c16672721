#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// Assembles a bit stream in memory, most significant bit first.
class BitWriter {
public:
    /// Appends the low `count` bits of `value`; `count` is 0 to 32.
    void PutBits(std::uint32_t value, int count) {
        pending_ = pending_ << count | (value & ((std::uint64_t{1} << count) - 1));
        for (pending_count_ += count; pending_count_ >= 8; pending_count_ -= 8)
            bytes_.push_back(static_cast<std::uint8_t>(pending_ >> (pending_count_ - 8)));
    }

    void PutFlag(bool flag) { PutBits(flag, 1); }

    /// Fills the current byte with zero bits.
    void Align() { PutBits(0, (8 - pending_count_) % 8); }

    std::size_t BitCount() const { return 8 * bytes_.size() + pending_count_; }

    /// Aligns, hands over all that was written and starts afresh.
    std::vector<std::uint8_t> TakeBytes() {
        Align();
        return std::exchange(bytes_, {});
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t pending_ = 0;
    int pending_count_ = 0;
};
