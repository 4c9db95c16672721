/*
 * Checks bit-packed records from single bits up to whole tables. Fields are written into raw bytes
 * at a bit offset, records lay them out one after another from the top bit down, and a table reads
 * a header and then entries as far as the header's end address. The records declared here are
 * samples whose serialized bytes the tests compare with fixed hexadecimal values.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "storage/bsp/bsp_table.h"
#include "support/files.h"

namespace {

using test::Bytes;
using test::FromHex;

enum class Mode { Off, On = 2 };

// One byte: a flag bit, two mode bits and five reserved bits. The defaults give 0 10 00000, or
// 0x40.
struct Inner : BSPMolecule<Inner, 1> {
    BSPFlag flag;
    BSPAtom<2, Mode> mode = Mode::On;
    BSP_RESERVED_BITS(5);
};

// The widths add up to 3 + 64 + 13 + 2 * 8 + 4 * 8 = 128 bits, the declared 16 bytes. The leading
// 3 bits push the 64-bit field off the byte boundary, so it spans nine bytes.
struct Outer : BSPMolecule<Outer, 16> {
    BSPAtom<3> narrow;
    BSPAtom<64> wide;
    BSPPaddedAtom<13, 9> padded = 0x101;
    std::array<Inner, 2> inners;
    BSPText<4, ' '> name = "ab";
};

struct Header : BSPMolecule<Header, 4> {
    BSPAtom<32> end_address;
};

Bytes BytesOf(const Outer& record) {
    const Outer::Bytes bytes = record.ToBytes();
    return {bytes.begin(), bytes.end()};
}

TEST(BitEngine, TouchesOnlyTheFieldAtAnyOffsetAndWidth) {
    constexpr std::uint64_t kValue = 0x9E37'79B9'7F4A'7C15;
    for (unsigned offset = 0; offset < 12; ++offset) {
        for (unsigned width = 1; width <= 64; ++width) {
            const Bytes before = test::RandomBytes((offset + width + 7) / 8, width);
            Bytes expected = before;
            for (unsigned i = 0; i < width; ++i) {
                std::uint8_t& byte = expected[(offset + i) / 8];
                const unsigned mask = 0x80 >> (offset + i) % 8;
                byte = kValue >> (width - 1 - i) & 1 ? byte | mask : byte & ~mask;
            }

            Bytes bytes = before;
            BitEngineSet64(bytes.data(), offset, width, kValue);
            ASSERT_EQ(bytes, expected) << width << " bits at " << offset;
            ASSERT_EQ(BitEngineGet64(bytes.data(), offset, width), kValue << (64 - width) >> (64 - width));
        }
    }
    EXPECT_THROW(BitEngineGet32(nullptr, 0, 8), std::range_error);
}

TEST(BSPAtom, KeepsItsWidthAndSpeaksDecimal) {
    BSPAtom<8> field = 0x1E5;
    EXPECT_EQ(field, 0xE5u);
    EXPECT_EQ(field.GetFrameBCD(), 25u);
    field.SetBCD(59);
    EXPECT_EQ(field, 0x59u);
    EXPECT_EQ(field.GetBCD(), 59u);
}

TEST(BSPMolecule, PacksItsFieldsInOrderAndClearsToTheDefaults) {
    Outer record;
    record.narrow = 5;
    record.wide = ~std::uint64_t{0};
    record.inners[1].flag = true;
    record.name = "toolong";
    // 5 is 101, so the first byte is 101 11111, or BF. E1 joins the last three ones of the wide
    // field to the top of the 13-bit 0x101.
    const Bytes expected = FromHex("BFFFFFFFFFFFFFFF E101 40 C0 746F6F6C");
    EXPECT_EQ(BytesOf(record), expected);
    EXPECT_EQ(BytesOf(Outer::FromBytes(record.ToBytes())), expected);

    record.Clear();
    EXPECT_EQ(BytesOf(record), FromHex("0000000000000000 0101 40 40 61622020"));
    EXPECT_EQ(record.name.View(), "ab");
}

TEST(BSPMolecule, ReservedBitsSurviveInBoundBytesButNotInACopy) {
    Inner::Bytes bytes{0xFF};
    Inner::Bind(bytes)->mode = Mode::Off;
    // 0xFF with its mode bits cleared is 1 00 11111. The copy below drops the reserved ones and
    // leaves 1 00 00000.
    EXPECT_EQ(bytes[0], 0x9F);
    EXPECT_EQ(Inner::FromBytes(bytes).ToBytes()[0], 0x80);
}

TEST(BSPTable, ADamagedEndAddressCostsNoMoreThanTheFile) {
    // The end address is that of the last byte, header included: 7 means 8 - 4 = 4 bytes, or two
    // entries. Below 3 the subtraction must not wrap around. The huge address stops at the fourth
    // entry, as six bytes hold three.
    for (const auto& [end_address, entries] :
         {std::pair{0u, 0u}, {2u, 0u}, {3u, 0u}, {7u, 2u}, {0xFFFF'FFFFu, 4u}}) {
        std::stringstream file;
        Header header;
        header.end_address = end_address;
        header.Write(file);
        file << "aabbcc";

        BSPTable<Header, BSPAtom<16>> table;
        table.Read(file);
        EXPECT_EQ(table.entries.size(), entries);
        EXPECT_EQ(file.fail(), entries > 3);
    }
}

}  // namespace
