/*
 * Checks how raw CD sectors of 2,352 bytes are made and how their error detection code is
 * computed. The code is compared with a known value and with a slower reference, over many lengths
 * and in chained runs. Sectors of both forms are then compared byte by byte at chosen places.
 * Finally two sectors go through the checker in vcdcheck, which has to notice a single changed
 * bit.
 */
#include "vcd/disc/cd_sectors.h"

#include <gmock/gmock.h>

#include "support/bytes.h"
#include "support/files.h"
#include "support/vcd/cd_image.h"

namespace {

using cd_sectors::RawSector;

// Sectors are joined without gaps, so a sector's place in the list is its LBN in the image.
std::vector<std::uint8_t> Image(std::initializer_list<RawSector> sectors) {
    std::vector<std::uint8_t> bin;
    for (const RawSector& sector : sectors) bin.insert(bin.end(), sector.begin(), sector.end());
    return bin;
}

TEST(CDSectors, TheErrorDetectionCodeIsECMA130s) {
    // This is the customary input for quoting the check value of a CRC.
    const std::string check = "123456789";
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size());
    EXPECT_EQ(cd_sectors::ComputeEDC(bytes), 0x6EC2EDC4u);

    std::vector<std::uint8_t> long_run(5000);
    for (std::size_t i = 0; i < long_run.size(); ++i) long_run[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(cd_sectors::ComputeEDC(long_run), vcdcheck::SlowEDC(long_run.data(), long_run.size()));
}

// Long runs take another way than short ones: every length, about each step of it, gives the same code, and
// so does a run that goes on from a code.
TEST(CDSectors, TheErrorDetectionCodeIsTheSameForEveryLength) {
    const std::vector<std::uint8_t> noise = test::RandomBytes(2400, 7);
    // Each length up to 300 is tried, then every 61st, the last being 2374.
    for (std::size_t length = 0; length <= noise.size(); length += length < 300 ? 1 : 61) {
        const auto run = std::span(noise).first(length);
        ASSERT_EQ(cd_sectors::ComputeEDC(run), vcdcheck::SlowEDC(run.data(), run.size())) << length;
        const std::size_t half = length / 2;
        // The code of the first half is the starting value for the second. At length 1 the first
        // half is empty, so an empty run must give a usable start too.
        ASSERT_EQ(cd_sectors::ComputeEDC(run.subspan(half), cd_sectors::ComputeEDC(run.first(half))),
                  vcdcheck::SlowEDC(run.data(), run.size()))
            << length;
    }
    // These are the lengths that the code covers in the two forms: an 8-byte subheader with 2,048
    // or 2,324 bytes of data. The stepping above hits neither.
    for (const std::size_t sector : {std::size_t{2056}, std::size_t{2332}}) {
        const auto run = std::span(noise).first(sector);
        EXPECT_EQ(cd_sectors::ComputeEDC(run), vcdcheck::SlowEDC(run.data(), run.size())) << sector;
    }
}

TEST(CDSectors, TheFirstSectorOfTheDiscIsAnEmptyForm1SectorAtTwoSeconds) {
    RawSector sector{};
    cd_sectors::MakeForm1Sector(0, cd_sectors::kForm1Subheader, {}, sector);
    // Twelve bytes of sync, the address 00:02:00, mode 2, then the subheader twice. LBN 0 lies 150
    // sectors, or two seconds, into the disc.
    EXPECT_EQ(test::Bytes(sector.begin(), sector.begin() + 24),
              test::FromHex("00 FF FF FF FF FF FF FF FF FF FF 00 00 02 00 02 00 00 08 00 00 00 08 00"));
    // The code follows 16 bytes of sync and header, 8 of subheader and 2,048 of data: 16 + 8 +
    // 2048 = 2072.
    EXPECT_EQ(test::Bytes(sector.begin() + 2072, sector.begin() + 2076), test::FromHex("0B 88 81 94"));
    const auto parity = std::span(sector).subspan(2076);
    EXPECT_EQ(std::ranges::count_if(parity, [](std::uint8_t b) { return b != 0; }), 38);
    const auto first = std::ranges::find_if(parity, [](std::uint8_t b) { return b != 0; });
    EXPECT_EQ(first - parity.begin() + 2076, 2082);
    EXPECT_EQ(*first, 0xFB);
}

TEST(CDSectors, AnEmptyForm2SectorEndsWithItsErrorDetectionCode) {
    RawSector sector{};
    cd_sectors::MakeForm2Sector(1000, cd_sectors::kEmptyForm2Subheader, {}, sector);
    EXPECT_EQ(test::Bytes(sector.end() - 4, sector.end()), test::FromHex("3F 13 B0 BE"));
    // LBN 1000 plus 150 is sector 1150, which is 15 seconds of 75 sectors and 25 more, written in
    // BCD as 00 15 25.
    EXPECT_EQ(test::Bytes(sector.begin() + 12, sector.begin() + 24),
              test::FromHex("00 15 25 02 00 00 20 00 00 00 20 00"));
}

TEST(CDSectors, TheCheckerFindsAnyChangedByteWithItsLBN) {
    std::vector<std::uint8_t> data(2048);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 5);
    RawSector form1{}, form2{};
    cd_sectors::MakeForm1Sector(0, cd_sectors::kLastForm1Subheader, data, form1);
    cd_sectors::MakeForm2Sector(1, {1, 1, 0x62, 0x0F}, data, form2);
    const std::vector<std::uint8_t> good = Image({form1, form2});
    EXPECT_NO_THROW(vcdcheck::CDImage image(good, false));

    // The offsets fall in sync, header, both copies of the subheader, data, detection code and
    // parity; those from 2352 on hit the second sector.
    for (const std::size_t at : {0u, 13u, 15u, 17u, 21u, 100u, 2073u, 2100u, 2300u, 2351u, 2352u + 14u,
                                 2352u + 20u, 2352u + 1000u, 2352u + 2350u}) {
        std::vector<std::uint8_t> bad = good;
        bad[at] ^= 0x10;
        try {
            vcdcheck::CDImage image(bad, false);
            ADD_FAILURE() << "byte " << at << " was not noticed";
        } catch (const vcdcheck::Violation& fault) {
            EXPECT_THAT(fault.what(), testing::StartsWith(at < 2352 ? "LBN 0:" : "LBN 1:")) << at;
        }
    }
}

}  // namespace
