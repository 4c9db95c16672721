/*
 * Checks the packing of an MPEG video still into 2048-byte program stream packs. Pack writes
 * random bytes, runs PackJacketStill and returns the packed file; ParsePack takes a pack apart
 * again, checking start codes, stuffing and padding on the way. The tests compare payload sizes,
 * clock values and time stamps, and look at an empty still and a full disk.
 */
#include "dvd/driver/dvd/jacket_pictures.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include <gmock/gmock.h>

#include "core/errors/file_error.h"
#include "storage/files/file_spec.h"
#include "support/file_size_limit.h"
#include "support/files.h"

namespace {

using test::Bytes;

constexpr std::size_t kPack = 2048;

// Reads two bytes without a range check, so at + 1 must lie within bytes.
std::uint32_t Be16(const Bytes& bytes, std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

// One pack as a player's demultiplexer takes it apart.
struct ParsedPack {
    std::uint64_t scr_base = 0;
    std::uint32_t scr_extension = 0;
    std::uint32_t header_data_length = 0;
    std::size_t stuffing = 0;
    Bytes payload;
    std::size_t padding_length = 0;  ///< The padding packet's length field; 0 without one.
    bool has_padding = false;
};

// The fixed offsets rely on a pack header of 14 bytes with no stuffing of its own, followed
// directly by the video packet.
ParsedPack ParsePack(const Bytes& file, std::size_t pack) {
    const std::size_t at = pack * kPack;
    const std::uint8_t* p = file.data() + at;
    ParsedPack parsed;
    // The 33 bits of the clock base are spread around marker bits, which the masks leave out.
    parsed.scr_base = std::uint64_t{p[4] & 0x38u} << 27 | std::uint64_t{p[4] & 0x03u} << 28 |
                      std::uint64_t{p[5]} << 20 | std::uint64_t{p[6] & 0xF8u} << 12 |
                      std::uint64_t{p[6] & 0x03u} << 13 | std::uint64_t{p[7]} << 5 | p[8] >> 3;
    parsed.scr_extension = (p[8] & 0x03u) << 7 | p[9] >> 1;
    EXPECT_EQ(Bytes(p + 14, p + 18), test::FromHex("000001E0"));
    const std::size_t packet_length = Be16(file, at + 18);
    parsed.header_data_length = p[22];
    // With the flags 0xC1 the header data begins with 13 bytes of fields: two stamps of 5 bytes
    // and 3 bytes of extension. Whatever follows them is stuffing.
    const std::size_t fields = p[21] == 0xC1 ? 13 : 0;
    parsed.stuffing = parsed.header_data_length - fields;
    for (std::size_t i = 0; i < parsed.stuffing; ++i) EXPECT_EQ(p[23 + fields + i], 0xFF);
    const std::size_t payload_at = 23 + parsed.header_data_length;
    // The packet length counts from behind its own field, so two flag bytes and the header length
    // byte come off as well. In a full first pack that is 2028 - 3 - 13 = 2012.
    const std::size_t payload_size = packet_length - 3 - parsed.header_data_length;
    parsed.payload.assign(p + payload_at, p + payload_at + payload_size);
    const std::size_t end = payload_at + payload_size;
    if (end < kPack) {
        EXPECT_EQ(Bytes(p + end, p + end + 4), test::FromHex("000001BE"));
        parsed.has_padding = true;
        parsed.padding_length = Be16(file, at + end + 4);
        EXPECT_EQ(end + 6 + parsed.padding_length, kPack);
    }
    return parsed;
}

class JacketPacking : public testing::Test {
protected:
    // The size is also the seed, so equal sizes give equal bytes. A further call replaces input
    // and both files.
    Bytes Pack(std::size_t size, bool ntsc = true) {
        input = test::RandomBytes(size, static_cast<std::uint32_t>(size));
        test::WriteFile(folder / "still.M2V", input);
        PackJacketStill(ntsc, FileSpec(folder / "still.M2V"), FileSpec(folder / "still.MP2"));
        return test::ReadFile(folder / "still.MP2");
    }

    const test::TempDir folder;
    Bytes input;
};

TEST_F(JacketPacking, SplitsTheStillIntoPacksAsADemultiplexerReadsThem) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> payloads;
        std::vector<std::size_t> stuffing;
        std::vector<std::size_t> padding;  // length fields, 0 for none
    };
    // The first pack holds 2048 - 36 = 2012 bytes, a later one 2048 - 23 = 2025. A gap of 12 bytes
    // takes a padding packet, 6 + 6; a gap of 5 is too short for one and becomes stuffing. With
    // 2014 bytes the first pack gives up two, so that the last carries 4 instead of 2.
    const Case cases[] = {
        {2012, {2012}, {0}, {0}},
        {2000, {2000}, {0}, {6}},
        {2007, {2007}, {5}, {0}},
        {2014, {2010, 4}, {2, 0}, {0, 2015}},
        {2012 + 2025 + 100, {2012, 2025, 100}, {0, 0, 0}, {0, 0, 1919}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes file = Pack(c.size);
        ASSERT_EQ(file.size(), kPack * c.payloads.size());
        Bytes carried;
        for (std::size_t pack = 0; pack < c.payloads.size(); ++pack) {
            const ParsedPack parsed = ParsePack(file, pack);
            EXPECT_EQ(parsed.payload.size(), c.payloads[pack]);
            EXPECT_EQ(parsed.stuffing, c.stuffing[pack]);
            EXPECT_EQ(parsed.header_data_length, (pack == 0 ? 13 : 0) + c.stuffing[pack]);
            EXPECT_EQ(parsed.padding_length, c.padding[pack]);
            carried.insert(carried.end(), parsed.payload.begin(), parsed.payload.end());
        }
        EXPECT_EQ(carried, input);
    }
}

TEST_F(JacketPacking, StampsTheFirstPacketAndClocksEachPack) {
    const Bytes ntsc = Pack(3 * kPack);
    EXPECT_EQ(Bytes(ntsc.begin(), ntsc.begin() + 18),
              test::FromHex("000001BA 4400040004 01 0189C3 F8 000001E0"));
    // Bytes 18 and 19, the packet length, are left out of the comparison.
    EXPECT_EQ(Bytes(ntsc.begin() + 20, ntsc.begin() + 36),
              test::FromHex("81C10D 3100058877 1100057101 1E60E8"));
    const ParsedPack second = ParsePack(ntsc, 1);
    // 146 × 300 + 85 = 43,885 ticks of the 27 MHz clock, the time that 2048 bytes take at 10.08
    // Mbit/s, rounded down.
    EXPECT_EQ(second.scr_base, 146u);
    EXPECT_EQ(second.scr_extension, 85u);
    EXPECT_EQ(Bytes(ntsc.begin() + kPack + 20, ntsc.begin() + kPack + 23), test::FromHex("810000"));
    // Rounding is done on the total: adding 43,885 twice would give 87,770.
    const ParsedPack third = ParsePack(ntsc, 2);
    EXPECT_EQ(third.scr_base * 300 + third.scr_extension, 87771u);  // 2 × 43,885.714…

    // 83,600 in the PAL form of the presentation stamp.
    const Bytes pal = Pack(100, false);
    EXPECT_EQ(Bytes(pal.begin() + 23, pal.begin() + 28), test::FromHex("3100058D21"));
}

// Without input there is no pack either, not even one of padding.
TEST_F(JacketPacking, GivesAnEmptyFileForAnEmptyStill) { EXPECT_TRUE(Pack(0).empty()); }

TEST_F(JacketPacking, LeavesNoFileWhenTheDiskIsFull) {
    input = test::RandomBytes(20 * kPack);
    // Written before the limit is set, as these 20 packs exceed it too.
    test::WriteFile(folder / "still.M2V", input);
    const test::FileSizeLimit limit(4 * kPack);
    try {
        PackJacketStill(true, FileSpec(folder / "still.M2V"), FileSpec(folder / "still.MP2"));
        ADD_FAILURE() << "a full disk was reported as success";
    } catch (const FileError& error) {
        EXPECT_THAT(error.GetPath(), testing::EndsWith("still.MP2"));
    }
    // The part written before the failure has to be removed again.
    EXPECT_FALSE(std::filesystem::exists(folder / "still.MP2"));
}

}  // namespace
