/*
 * Checks and descrambles one DVD data frame with its own arithmetic. `ReadEcma267Frame` takes the
 * sector number from the header, which chooses the scrambling bytes, and computes the EDC only
 * after descrambling, as it covers the plain data. Failed checks clear a flag and do not stop the
 * reading.
 */
#include "support/ecma267_frames.h"

#include <array>

namespace test {
namespace {

// Shift-and-add multiplication in GF(2^8), where adding is XOR. For 0x80 times 2 the top bit falls
// out, and the result is 0x1D.
std::uint8_t GfMultiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b) {
        if (b & 1) product ^= a;
        const bool carry = a & 0x80;
        a = static_cast<std::uint8_t>(a << 1);
        if (carry) a ^= 0x1D;  // x^8 = x^4 + x^3 + x^2 + 1
        b >>= 1;
    }
    return product;
}

// The remainder of ID(x) x^2 divided by (x + 1)(x + alpha), alpha being 2.
std::array<std::uint8_t, 2> Ied(std::span<const std::uint8_t> id) {
    std::array<std::uint8_t, 6> dividend{id[0], id[1], id[2], id[3], 0, 0};
    const std::array<std::uint8_t, 3> generator{1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t factor = dividend[i];
        // The generator starts with 1, so each round clears `dividend[i]` and leaves the remainder
        // in the last two bytes.
        for (int j = 0; j < 3; ++j) dividend[i + j] ^= GfMultiply(factor, generator[j]);
    }
    return {dividend[4], dividend[5]};
}

std::uint32_t Edc(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            // Divides bit by bit, highest first, by x^32 + x^31 + x^4 + 1.
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x80000011u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t r = 0;
    for (const std::uint8_t b : bytes) r = (r << 8) ^ table[(r >> 24) ^ b];
    return r;
}

}  // namespace

std::vector<std::uint8_t> Ecma267ScramblingBytes(std::uint32_t sector) {
    static const std::array<std::uint16_t, 16> presets{0x0001, 0x5500, 0x0002, 0x2A00, 0x0004, 0x5400,
                                                       0x0008, 0x2800, 0x0010, 0x5000, 0x0020, 0x2001,
                                                       0x0040, 0x4002, 0x0080, 0x0005};
    // Sixteen sectors in a row share a preset: 0x30010 to 0x3001F all take index 1, 0x5500.
    std::uint16_t shift_register = presets[(sector >> 4) & 0xF];
    std::vector<std::uint8_t> bytes(2048);
    for (std::uint8_t& byte : bytes) {
        // The byte is taken before the eight shifts, so the first one is the preset's low byte.
        byte = static_cast<std::uint8_t>(shift_register & 0xFF);
        for (int k = 0; k < 8; ++k) {
            const int bit = ((shift_register >> 14) ^ (shift_register >> 10)) & 1;
            shift_register = static_cast<std::uint16_t>(((shift_register << 1) | bit) & 0x7FFF);
        }
    }
    return bytes;
}

Ecma267Frame ReadEcma267Frame(std::span<const std::uint8_t> frame) {
    Ecma267Frame read;
    read.sector_information = frame[0];
    read.sector = (std::uint32_t{frame[1]} << 16) | (std::uint32_t{frame[2]} << 8) | frame[3];
    const auto ied = Ied(frame.first(4));
    read.ied_ok = frame[4] == ied[0] && frame[5] == ied[1];

    const std::vector<std::uint8_t> scrambling = Ecma267ScramblingBytes(read.sector);
    std::vector<std::uint8_t> plain(frame.begin(), frame.begin() + 2060);
    // The 12 header bytes are not scrambled.
    for (std::size_t i = 0; i < 2048; ++i) plain[12 + i] ^= scrambling[i];
    const std::uint32_t edc = (std::uint32_t{frame[2060]} << 24) | (std::uint32_t{frame[2061]} << 16) |
                              (std::uint32_t{frame[2062]} << 8) | frame[2063];
    read.edc_ok = Edc(plain) == edc;
    read.data.assign(plain.begin() + 12, plain.end());
    return read;
}

}  // namespace test
