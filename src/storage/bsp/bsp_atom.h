#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "core/util/bcd.h"

// What a `BSPMolecule` is made of, besides other molecules and `std::array`s of any of these.

namespace bsp {

template <unsigned Width>
using UnsignedFor = std::conditional_t<(Width <= 32), std::uint32_t, std::uint64_t>;

}  // namespace bsp

/// A field of `Width` bits that is read and assigned like a `Value`: a number, `bool` or an enumeration.
/// It keeps the low `Width` bits of what it is given. Reserved bits in front of it fill it out to `Bits`.
template <unsigned Width, typename Value = bsp::UnsignedFor<Width>, unsigned Bits = Width>
class BSPAtom {
    static_assert(Width >= 1 && Width <= 64 && Width <= Bits);

public:
    static constexpr unsigned kWidth = Width;
    static constexpr std::size_t kBits = Bits;
    static constexpr std::uint64_t kMax = ~std::uint64_t{0} >> (64 - Width);

    constexpr BSPAtom() = default;
    constexpr BSPAtom(Value value) { Set64(static_cast<std::uint64_t>(value)); }
    constexpr BSPAtom& operator=(Value value) { return *this = BSPAtom(value); }
    constexpr operator Value() const { return static_cast<Value>(bits_); }

    // The bits as a plain number, whatever `Value` is.
    constexpr std::uint32_t Get32() const { return static_cast<std::uint32_t>(bits_); }
    constexpr std::uint64_t Get64() const { return bits_; }
    constexpr void Set32(std::uint32_t bits) { Set64(bits); }
    constexpr void Set64(std::uint64_t bits) { bits_ = static_cast<bsp::UnsignedFor<Width>>(bits & kMax); }

    // Two decimal digits, one to a nibble.
    constexpr unsigned GetBCD() const { return FromBcd(bits_ & 0xFF); }
    constexpr void SetBCD(unsigned number) { Set32(ToBcd(number % 100)); }

    // The frames of a playback time, whose tens digit has two bits.
    constexpr unsigned GetFrameBCD() const { return FromBcd(bits_ & kFrameBits); }
    constexpr void SetFrameBCD(unsigned frames) { Set32(ToBcd(frames % 100) & kFrameBits); }

private:
    static constexpr std::uint32_t kFrameBits = 0x3F;

    bsp::UnsignedFor<Width> bits_ = 0;
};

using BSPFlag = BSPAtom<1, bool>;

/// A field in the low `Width` of `Bits` bits, the others being reserved.
template <unsigned Bits, unsigned Width, typename Value = bsp::UnsignedFor<Width>>
using BSPPaddedAtom = BSPAtom<Width, Value, Bits>;

/// A text of `Length` bytes. A longer one is cut, and a shorter one is filled out with `Filler`.
template <std::size_t Length, char Filler = '\0'>
class BSPText {
public:
    static constexpr std::size_t kBits = 8 * Length;

    constexpr BSPText() { characters.fill(Filler); }
    constexpr BSPText(const char* text) : BSPText(std::string_view(text)) {}
    constexpr BSPText(std::string_view text) : BSPText() { text.copy(characters.data(), Length); }

    /// The text without the filling at its end.
    constexpr std::string_view View() const {
        const std::string_view all(characters.data(), Length);
        return all.substr(0, all.find_last_not_of(Filler) + 1);
    }

    std::array<char, Length> characters{};
};

/// Bits that are written as 0 and ignored when read. The two macros declare them without a name.
template <std::size_t Bits>
struct BSPSkipBits {
    static constexpr std::size_t kBits = Bits;
};

#define BSP_JOIN(a, b) a##b
#define BSP_RESERVED_NAME(line) BSP_JOIN(reserved_, line)
#define BSP_RESERVED_BITS(count) BSPSkipBits<(count)> BSP_RESERVED_NAME(__LINE__) = {}
#define BSP_RESERVED_BYTES(count) BSP_RESERVED_BITS(8 * (count))
