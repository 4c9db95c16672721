/*
 * Tries the start code search at each position in a short buffer, with cut ends, two codes and
 * runs of zeros.
 */
#include "core/media/start_code.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(StartCode, IsFoundAtEveryOffsetAlsoWhenTheEndCutsIt) {
    constexpr std::size_t kLongest = 70;
    // Neither filler is zero, so no prefix can arise outside the planted one.
    for (const std::uint8_t filler : {0x01, 0xFF}) {
        for (std::size_t offset = 0; offset < kLongest; ++offset) {
            std::vector<std::uint8_t> bytes(kLongest + start_code::kSize, filler);
            std::ranges::copy(start_code::kPrefix, &bytes[offset]);
            // A prefix cut by the end still counts: at offset 10 with 12 bytes the result is 10.
            // With 8 bytes it is 8, the end.
            for (std::size_t size = 0; size <= kLongest; ++size)
                ASSERT_EQ(start_code::Find(std::span(bytes).first(size)), std::min(offset, size));
        }
    }
}

TEST(StartCode, TheFirstOfTwoIsFoundWhereverEachLies) {
    constexpr std::size_t kLongest = 70;
    for (std::size_t first = 0; first < kLongest; ++first) {
        for (std::size_t second = first + start_code::kPrefix.size(); second < kLongest; ++second) {
            std::vector<std::uint8_t> bytes(kLongest + start_code::kSize, 0xFF);
            std::ranges::copy(start_code::kPrefix, &bytes[first]);
            std::ranges::copy(start_code::kPrefix, &bytes[second]);
            ASSERT_EQ(start_code::Find(bytes), first) << "second at " << second;
            // The search resumes inside the first prefix, whose remaining bytes must not match.
            ASSERT_EQ(start_code::Find(std::span(bytes).subspan(first + 1)), second - first - 1);
        }
    }
}

TEST(StartCode, StuffingIsNoPartOfIt) {
    std::vector<std::uint8_t> bytes(40);
    // With no 1 in sight, only the last two zeros can still begin a prefix.
    EXPECT_EQ(start_code::Find(bytes), 38u);
    bytes[17] = 2;
    bytes[33] = 1;
    EXPECT_EQ(start_code::Find(bytes), 31u);
}

}  // namespace
