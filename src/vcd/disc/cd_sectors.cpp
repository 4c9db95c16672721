#include "vcd/disc/cd_sectors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/util/bcd.h"
#include "platform/carryless_fold.h"

namespace cd_sectors {
namespace {

constexpr std::size_t kHeader = 12;
constexpr std::size_t kSubheader = 16;
constexpr std::size_t kForm1DataAt = 24;
constexpr std::size_t kForm1EDCAt = kForm1DataAt + kForm1Data;
constexpr std::size_t kPParityAt = kForm1EDCAt + 4;
constexpr std::size_t kQParityAt = kPParityAt + 172;
constexpr std::size_t kForm2EDCAt = kForm1DataAt + kForm2Data;
static_assert(kUnitAt == kSubheader);

/// The polynomial (x^16 + x^15 + x^2 + 1)(x^16 + x^2 + x + 1), bits reversed.
constexpr std::uint32_t kEDCPolynomial = 0xD8018001;

// Eight tables, so that the code takes eight bytes a step.
constexpr std::size_t kEDCSlices = 8;
constexpr auto kEDCTables = [] {
    std::array<std::array<std::uint32_t, 256>, kEDCSlices> tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t edc = i;
        for (int bit = 0; bit < 8; ++bit) edc = edc >> 1 ^ (edc & 1 ? kEDCPolynomial : 0);
        tables[0][i] = edc;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (std::size_t t = 1; t < kEDCSlices; ++t)
            tables[t][i] = tables[t - 1][i] >> 8 ^ tables[0][tables[t - 1][i] & 0xFF];
    }
    return tables;
}();

std::uint32_t TabledEDC(std::span<const std::uint8_t> bytes, std::uint32_t edc) {
    const auto word = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
               std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
    };
    const auto& t = kEDCTables;
    std::size_t i = 0;
    for (; i + kEDCSlices <= bytes.size(); i += kEDCSlices) {
        const std::uint32_t low = edc ^ word(i);
        const std::uint32_t high = word(i + 4);
        edc = t[7][low & 0xFF] ^ t[6][low >> 8 & 0xFF] ^ t[5][low >> 16 & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][high >> 8 & 0xFF] ^ t[1][high >> 16 & 0xFF] ^ t[0][high >> 24];
    }
    for (; i < bytes.size(); ++i) edc = t[0][(edc ^ bytes[i]) & 0xFF] ^ edc >> 8;
    return edc;
}

// A sector's code is most of the work of writing an image, so where the processor multiplies without carries
// the bytes are folded 64 at a time: four 128-bit lanes, each multiplied forward by x^512 modulo the
// polynomial and added to the bytes 64 on, then folded into one lane, whose 16 bytes and the last few the
// tables finish. The code is the same as the tables give; only the speed differs.
constexpr std::size_t kFoldBlock = 64;

constexpr std::uint32_t Reflected(std::uint32_t value) {
    std::uint32_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit) reflected |= (value >> bit & 1) << (31 - bit);
    return reflected;
}

/// x^n modulo the polynomial, bits reversed and shifted up one, as a lane's 64-bit half is multiplied by.
constexpr std::uint64_t FoldFactor(int n) {
    const std::uint64_t polynomial = std::uint64_t{1} << 32 | Reflected(kEDCPolynomial);
    std::uint64_t remainder = 1;
    for (int i = 0; i < n; ++i) {
        remainder <<= 1;
        if (remainder >> 32 & 1) remainder ^= polynomial;
    }
    return std::uint64_t{Reflected(static_cast<std::uint32_t>(remainder))} << 1;
}

constexpr platform::FoldFactors kFoldFactors{FoldFactor(4 * 128 + 32), FoldFactor(4 * 128 - 32),
                                             FoldFactor(128 + 32), FoldFactor(128 - 32)};

// GF(2^8) of x^8 + x^4 + x^3 + x^2 + 1: times x, and the inverse of times (x + 1).
struct GaloisTables {
    std::array<std::uint8_t, 256> times_x{};
    std::array<std::uint8_t, 256> over_x_plus_1{};
};

constexpr GaloisTables kGalois = [] {
    GaloisTables tables;
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint32_t doubled = i << 1 ^ (i & 0x80 ? 0x11D : 0);
        tables.times_x[i] = static_cast<std::uint8_t>(doubled);
        tables.over_x_plus_1[i ^ doubled] = static_cast<std::uint8_t>(i);
    }
    return tables;
}();

/// One family of (n, n - 2) Reed-Solomon codes over the bytes from the header on, as 1,032 or 1,118 words of
/// two byte planes: `codes` codes of `length` bytes each, whose two parity bytes go to `parity` and
/// `parity + codes`.
void ComputeParity(const std::uint8_t* block, std::size_t codes, std::size_t length, std::size_t code_step,
                   std::size_t byte_step, std::uint8_t* parity) {
    const std::size_t size = codes * length;
    for (std::size_t code = 0; code < codes; ++code) {
        std::size_t index = (code >> 1) * code_step + (code & 1);
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        for (std::size_t k = 0; k < length; ++k) {
            const std::uint8_t byte = block[index];
            index += byte_step;
            if (index >= size) index -= size;
            a = kGalois.times_x[a ^ byte];
            b ^= byte;
        }
        a = kGalois.over_x_plus_1[kGalois.times_x[a] ^ b];
        parity[code] = a;
        parity[code + codes] = a ^ b;
    }
}

void StoreLE(std::uint32_t value, std::uint8_t* at) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteHeader(std::uint32_t lbn, SectorBytes out) {
    out[0] = 0;
    std::fill_n(out.begin() + 1, 10, 0xFF);
    out[11] = 0;
    const auto address = ToBCDAddress(lbn + kLeadInSectors);
    std::copy(address.begin(), address.end(), out.begin() + kHeader);
    out[kHeader + 3] = 2;
}

void WriteSubheader(Subheader subheader, SectorBytes out) {
    const std::uint8_t bytes[4] = {subheader.file, subheader.channel, subheader.submode, subheader.coding};
    std::memcpy(out.data() + kSubheader, bytes, 4);
    std::memcpy(out.data() + kSubheader + 4, bytes, 4);
}

}  // namespace

std::array<std::uint8_t, 3> ToBCDAddress(std::uint32_t absolute_sector) {
    const cd::Msf msf = cd::Msf::Of(absolute_sector);
    const auto bcd = [](std::uint32_t value) { return static_cast<std::uint8_t>(ToBcd(value % 100)); };
    return {bcd(msf.minute), bcd(msf.second), bcd(msf.frame)};
}

std::string ToMSFText(std::uint32_t sectors) {
    const cd::Msf msf = cd::Msf::Of(sectors);
    char text[48];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", msf.minute, msf.second, msf.frame);
    return text;
}

std::uint32_t ComputeEDC(std::span<const std::uint8_t> bytes, std::uint32_t edc) {
    if (bytes.size() < kFoldBlock || !platform::CanFoldLanes()) return TabledEDC(bytes, edc);
    std::array<std::uint8_t, 16> lane{};
    const std::size_t folded = platform::FoldLanes(bytes, edc, kFoldFactors, lane);
    return TabledEDC(bytes.subspan(folded), TabledEDC(lane, 0));
}

void MakeForm1Sector(std::uint32_t lbn, Subheader subheader, std::span<const std::uint8_t> data,
                     SectorBytes out) {
    WriteHeader(lbn, out);
    WriteSubheader(subheader, out);
    const std::size_t length = std::min(data.size(), kForm1Data);
    std::copy_n(data.data(), length, out.data() + kForm1DataAt);
    std::fill(out.begin() + kForm1DataAt + length, out.begin() + kForm1EDCAt, 0);
    StoreLE(ComputeEDC(out.subspan(kSubheader, kForm1EDCAt - kSubheader)), out.data() + kForm1EDCAt);

    // CD-ROM XA leaves the header out of the parity: it is taken as zeros.
    std::array<std::uint8_t, 4> header{};
    std::memcpy(header.data(), out.data() + kHeader, 4);
    std::fill_n(out.begin() + kHeader, 4, 0);
    ComputeParity(out.data() + kHeader, 86, 24, 2, 86, out.data() + kPParityAt);
    ComputeParity(out.data() + kHeader, 52, 43, 86, 88, out.data() + kQParityAt);
    std::memcpy(out.data() + kHeader, header.data(), 4);
}

void MakeForm2Sector(std::uint32_t lbn, Subheader subheader, std::span<const std::uint8_t> data,
                     SectorBytes out) {
    WriteHeader(lbn, out);
    WriteSubheader(subheader, out);
    const std::size_t length = std::min(data.size(), kForm2Data);
    std::copy_n(data.data(), length, out.data() + kForm1DataAt);
    std::fill(out.begin() + kForm1DataAt + length, out.begin() + kForm2EDCAt, 0);
    StoreLE(ComputeEDC(out.subspan(kSubheader, kForm2EDCAt - kSubheader)), out.data() + kForm2EDCAt);
}

void MakeForm2SectorInPlace(std::uint32_t lbn, SectorBytes out) {
    WriteHeader(lbn, out);
    StoreLE(ComputeEDC(out.subspan(kSubheader, kForm2EDCAt - kSubheader)), out.data() + kForm2EDCAt);
}

}  // namespace cd_sectors
