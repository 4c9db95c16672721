/*
 * Compares the pack checksum and the sector subheader with known bytes.
 */
#include "core/media/xa_sector.h"

#include <gtest/gtest.h>

#include "support/files.h"

using test::FromHex;

TEST(XASector, TheCheckWordIsTheMPEG2CRCWithItsLowByteFirst) {
    test::Bytes pack = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0, 0, 0};
    PackCRC32(pack);
    EXPECT_EQ(pack, FromHex("313233343536373839 E7E67603"));

    // With no data before the checksum, the CRC keeps its initial value of all ones.
    test::Bytes empty(kPackCRCSize);
    PackCRC32(empty);
    EXPECT_EQ(empty, FromHex("FFFFFFFF"));
}

TEST(XASector, TheSubheaderIsWrittenTwice) {
    // The ninth byte shows that nothing is written past the eight.
    test::Bytes sector(9);
    WriteXASubheader(std::span(sector).first<kXASubheaderSize>(), 1, 2, 0x64, 0x0F);
    EXPECT_EQ(sector, FromHex("0102640F 0102640F 00"));
}
