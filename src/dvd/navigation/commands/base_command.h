#pragma once

#include <cstdint>

/// A field of a command word, by its lowest and its highest bit.
struct CommandField {
    int first = 0;
    int last = 0;
};

/// The 64 bits of a DVD-Video navigation command. Bit 63 is the top bit of the first byte on the disc.
class CBaseCommand {
public:
    CBaseCommand() = default;
    explicit CBaseCommand(std::uint64_t word) : word_(word) {}

    std::uint64_t GetWord() const { return word_; }

    /// 0 when `first` is above `last`.
    std::uint64_t GetBits(int first, int last) const { return (word_ & MaskOf(first, last)) >> first; }
    std::uint64_t GetBits(CommandField field) const { return GetBits(field.first, field.last); }

    /// Adds as much of `value` as fits to the bits that are already set.
    void SetBits(int first, int last, std::uint64_t value) { word_ |= value << first & MaskOf(first, last); }
    void SetBits(CommandField field, std::uint64_t value) { SetBits(field.first, field.last, value); }

    /// Whether the source of a set is a value, and not a register.
    bool IsDirect() const;
    /// Whether the second operand of the comparison is a value, and not a register.
    bool IsCompareDirect() const;

private:
    static constexpr int kTopBit = 63;

    static constexpr std::uint64_t MaskOf(int first, int last) {
        constexpr std::uint64_t kAll = ~std::uint64_t{0};
        return kAll << first & kAll >> (kTopBit - last);
    }

    std::uint64_t word_ = 0;
};
