/*
 * Shortens a long CRC input to one 16-byte lane by carry-less multiplication on x86-64.
 * `FoldLanes` checks the processor and the length, then runs the vector code, which folds four
 * lanes side by side, merges them and takes the remaining whole blocks. On other processors
 * `CanFoldLanes` answers false and `FoldLanes` throws.
 */
#include "platform/carryless_fold.h"

#include <stdexcept>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

#if defined(__x86_64__)
namespace {

// Lets single functions use these instructions while the rest of the program is built without
// them, so they may run only after `CanFoldLanes` has answered true.
#define DEDUVA_FOLDS __attribute__((target("pclmul,sse4.1")))

constexpr std::size_t kBlock = 16;
constexpr std::size_t kLanes = 4;

DEDUVA_FOLDS __m128i Load(std::span<const std::uint8_t> bytes, std::size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
}

DEDUVA_FOLDS __m128i Factors(std::uint64_t lower, std::uint64_t upper) {
    return _mm_set_epi64x(static_cast<long long>(upper), static_cast<long long>(lower));
}

/// The lane moved on by the distance of `factors`, lower half by the first, upper by the second, plus `next`.
DEDUVA_FOLDS __m128i Fold(__m128i lane, __m128i factors, __m128i next) {
    // 0x00 multiplies the two lower halves and 0x11 the two upper ones; XOR is addition without
    // carries.
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(lane, factors, 0x00), _mm_clmulepi64_si128(lane, factors, 0x11)),
        next);
}

// Four lanes take 64 bytes a step, so that the multiplications of one do not wait for those of another.
DEDUVA_FOLDS std::size_t FoldWithCarrylessMultiply(std::span<const std::uint8_t> bytes, std::uint32_t crc,
                                                   const FoldFactors& factors,
                                                   std::array<std::uint8_t, 16>& lane) {
    const __m128i by_64 = Factors(factors.by_64_lower, factors.by_64_upper);
    const __m128i by_16 = Factors(factors.by_16_lower, factors.by_16_upper);
    // The running CRC enters through the first four bytes. These loads read 64 bytes
    // unconditionally, hence the minimum length.
    __m128i lanes[kLanes] = {_mm_xor_si128(Load(bytes, 0), _mm_cvtsi32_si128(static_cast<int>(crc))),
                             Load(bytes, kBlock), Load(bytes, 2 * kBlock), Load(bytes, 3 * kBlock)};
    std::size_t at = kLanes * kBlock;
    // With 150 bytes, this loop takes `at` from 64 to 128, the single-block loop below takes it to
    // 144, and 6 bytes are left to the caller.
    for (; at + kLanes * kBlock <= bytes.size(); at += kLanes * kBlock) {
        for (std::size_t l = 0; l < kLanes; ++l)
            lanes[l] = Fold(lanes[l], by_64, Load(bytes, at + l * kBlock));
    }
    __m128i folded = lanes[0];
    // Lane 0 lies 16 bytes before lane 1, so each merge moves the sum on by one block before
    // adding the next lane.
    for (std::size_t l = 1; l < kLanes; ++l) folded = Fold(folded, by_16, lanes[l]);
    for (; at + kBlock <= bytes.size(); at += kBlock) folded = Fold(folded, by_16, Load(bytes, at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lane.data()), folded);
    return at;
}

#undef DEDUVA_FOLDS

}  // namespace

bool CanFoldLanes() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

std::size_t FoldLanes(std::span<const std::uint8_t> bytes, std::uint32_t crc, const FoldFactors& factors,
                      std::array<std::uint8_t, 16>& lane) {
    if (!CanFoldLanes() || bytes.size() < kLanes * kBlock)
        throw std::logic_error("lanes folded without a carry-less multiply or with too few bytes");
    return FoldWithCarrylessMultiply(bytes, crc, factors, lane);
}

#else

bool CanFoldLanes() { return false; }

std::size_t FoldLanes(std::span<const std::uint8_t>, std::uint32_t, const FoldFactors&,
                      std::array<std::uint8_t, 16>&) {
    throw std::logic_error("lanes folded without a carry-less multiply");
}

#endif

}  // namespace platform
