/*
 * Checks that three-byte stores drop the bits above their width, 0xFF812233 going out as 0x812233,
 * leave the seventh byte untouched, and that loads read them back.
 */
#include "core/util/byte_order.h"

#include <array>

#include <gmock/gmock.h>

namespace {

TEST(ByteOrder, OddWidthsTouchOnlyTheirOwnBytes) {
    std::array<std::uint8_t, 7> bytes{};
    StoreBigEndian<std::uint32_t, 3>(&bytes[0], 0xFF812233);
    StoreLittleEndian<std::uint32_t, 3>(&bytes[3], 0xFF812233);

    EXPECT_THAT(bytes, testing::ElementsAre(0x81, 0x22, 0x33, 0x33, 0x22, 0x81, 0x00));
    EXPECT_EQ((LoadBigEndian<std::uint64_t, 5>(&bytes[0])), 0x8122333322u);
    EXPECT_EQ(LoadLittleEndian<std::uint16_t>(&bytes[4]), 0x8122);
}

}  // namespace
