/*
 * Checks a raw disc image sector by sector and, when asked, walks its directories into a map from
 * path to extent, throwing a Violation at the first check that fails. The constructor does all of
 * this in order: a sector is kept only after its address, subheaders, checksum and, in Form 1,
 * parity hold, and the directory walk then reads the kept sectors. FileData joins a file's sectors
 * from the same two stores.
 */
#include "support/vcd/cd_image.h"

#include <algorithm>

namespace vcdcheck {
namespace {

constexpr std::size_t kRaw = 2352;

[[noreturn]] void Fail(std::uint32_t lbn, const std::string& what) {
    throw Violation("LBN " + std::to_string(lbn) + ": " + what);
}

// Both digits have to be decimal: 0x59 gives 59, while 0x5A fails.
unsigned FromBCD(std::uint8_t byte, std::uint32_t lbn) {
    if ((byte >> 4) > 9 || (byte & 0x0F) > 9) Fail(lbn, "header not in BCD");
    return (byte >> 4) * 10 + (byte & 0x0F);
}

// GF(2^8) of x^8 + x^4 + x^3 + x^2 + 1, by shifting.
std::uint8_t Times(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (b & 1) product ^= a;
        // The top bit is taken before the shift loses it, and is then folded back with the
        // polynomial's low byte: 0x80 doubled gives 0x1D.
        const bool carry = a & 0x80;
        a = static_cast<std::uint8_t>(a << 1);
        if (carry) a ^= 0x1D;
        b >>= 1;
    }
    return product;
}

std::uint8_t Power(unsigned n) {
    std::uint8_t value = 1;
    for (unsigned i = 0; i < n; ++i) value = Times(value, 2);
    return value;
}

/// Checks that both syndromes of each P and Q code word are zero: the header counts as zeros (CD-ROM XA).
void CheckParity(const std::uint8_t* sector, std::uint32_t lbn) {
    // The block leaves out the sync, so it begins with the four header bytes that are zeroed next.
    // Its 2340 bytes are 1170 words of two bytes: 43 by 26 words that P covers, then 52 of Q
    // parity. Each plane takes one byte of every word.
    std::vector<std::uint8_t> block(sector + 12, sector + kRaw);
    std::fill_n(block.begin(), 4, 0);
    const auto word_byte = [&](std::size_t word, int plane) { return block[2 * word + plane]; };
    for (int plane = 0; plane < 2; ++plane) {
        for (std::size_t column = 0; column < 43; ++column) {
            std::uint8_t s0 = 0, s1 = 0;
            for (std::size_t row = 0; row < 26; ++row) {
                const std::uint8_t v = word_byte(43 * row + column, plane);
                s0 ^= v;
                // The weights fall from 2^25 in the first row to 2^0 in the last, so s1 depends on
                // where a byte stands and s0 only on its value.
                s1 ^= Times(Power(25 - static_cast<unsigned>(row)), v);
            }
            if (s0 || s1) Fail(lbn, "P parity wrong in column " + std::to_string(column));
        }
        for (std::size_t diagonal = 0; diagonal < 26; ++diagonal) {
            std::uint8_t s0 = 0, s1 = 0;
            for (std::size_t k = 0; k < 45; ++k) {
                // A step of 44 words goes one row down and one column right, wrapping at 1118: on
                // diagonal 25, k = 1 gives 1119 % 1118 = 1. The last two steps take the Q parity
                // words, 26 apart.
                const std::size_t word =
                    k < 43 ? (44 * k + 43 * diagonal) % 1118 : 1118 + (k - 43) * 26 + diagonal;
                const std::uint8_t v = word_byte(word, plane);
                s0 ^= v;
                s1 ^= Times(Power(44 - static_cast<unsigned>(k)), v);
            }
            if (s0 || s1) Fail(lbn, "Q parity wrong on diagonal " + std::to_string(diagonal));
        }
    }
}

std::uint32_t LE32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

// The number is stored twice, little-endian and then big-endian: 1 is 01 00 00 00 00 00 00 01.
std::uint32_t BothEndian32(const std::uint8_t* at, std::uint32_t lbn) {
    const std::uint32_t little = LE32(at);
    const std::uint32_t big =
        std::uint32_t{at[4]} << 24 | std::uint32_t{at[5]} << 16 | std::uint32_t{at[6]} << 8 | at[7];
    if (little != big) Fail(lbn, "both-endian field differs");
    return little;
}

}  // namespace

// Works bit by bit, lowest bit first, from zero and with no final inversion, so a run of zero
// bytes gives 0.
std::uint32_t SlowEDC(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t edc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        edc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) edc = edc & 1 ? edc >> 1 ^ 0xD8018001 : edc >> 1;
    }
    return edc;
}

CDImage::CDImage(std::vector<std::uint8_t> bin, bool with_file_system) {
    if (bin.size() % kRaw != 0) throw Violation("the image is no whole number of raw sectors");
    static constexpr std::uint8_t kSync[12] = {0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    for (std::uint32_t lbn = 0; lbn < bin.size() / kRaw; ++lbn) {
        const std::uint8_t* s = bin.data() + std::size_t{lbn} * kRaw;
        if (!std::equal(kSync, kSync + 12, s)) Fail(lbn, "no sync");
        // Minutes, seconds and frames, 75 to the second, start at 150 for sector 0: 00:02:00 gives
        // (0 * 60 + 2) * 75 + 0 = 150. The range checks below are needed as well, because 00:01:75
        // would add up to the same number.
        const unsigned absolute = (FromBCD(s[12], lbn) * 60 + FromBCD(s[13], lbn)) * 75 + FromBCD(s[14], lbn);
        if (FromBCD(s[13], lbn) > 59 || FromBCD(s[14], lbn) > 74 || absolute != lbn + 150)
            Fail(lbn, "wrong address");
        if (s[15] != 2) Fail(lbn, "not mode 2");
        if (!std::equal(s + 16, s + 20, s + 20)) Fail(lbn, "the two subheaders differ");
        RawSector sector;
        sector.lbn = lbn;
        std::copy(s + 16, s + 20, sector.subheader.begin());
        sector.form2 = s[18] & 0x20;
        if (sector.form2) {
            // The checksum covers the 8 subheader bytes and the data: 8 + 2324 here, 8 + 2048 in
            // Form 1. It is stored right after them.
            if (SlowEDC(s + 16, 2332) != LE32(s + 2348)) Fail(lbn, "Form 2 EDC wrong");
            sector.data.assign(s + 24, s + 24 + 2324);
        } else {
            if (SlowEDC(s + 16, 2056) != LE32(s + 2072)) Fail(lbn, "Form 1 EDC wrong");
            CheckParity(s, lbn);
            sector.data.assign(s + 24, s + 24 + 2048);
        }
        sectors_.push_back(std::move(sector));
    }
    if (with_file_system) ReadFileSystem();
}

void CDImage::ReadFileSystem() {
    // Sectors 16 and 17 are read below without a further bounds check.
    if (sectors_.size() < 18) throw Violation("no room for a file system");
    const std::vector<std::uint8_t>& pvd = sectors_[16].data;
    if (sectors_[16].form2 || pvd[0] != 1 || std::string(pvd.begin() + 1, pvd.begin() + 6) != "CD001")
        Fail(16, "no primary volume descriptor");
    system_id_.assign(pvd.begin() + 8, pvd.begin() + 40);
    // For a field of spaces alone the search gives npos, and npos + 1 wraps to 0, which erases it
    // all.
    system_id_.erase(system_id_.find_last_not_of(' ') + 1);
    xa_signature_ = std::string(pvd.begin() + 1024, pvd.begin() + 1032) == "CD-XA001";
    volume_space_ = BothEndian32(pvd.data() + 80, 16);
    const std::vector<std::uint8_t>& end = sectors_[17].data;
    if (end[0] != 255) Fail(17, "no terminator of the descriptor set");
    const std::uint8_t* root = pvd.data() + 156;
    ReadDirectory("", BothEndian32(root + 2, 16), BothEndian32(root + 10, 16), 0);
}

void CDImage::ReadDirectory(const std::string& path, std::uint32_t lbn, std::uint32_t size, int depth) {
    // Bounds the recursion when a directory's record leads back to one of its ancestors.
    if (depth > 8) Fail(lbn, "directories nest too deep");
    for (std::uint32_t s = 0; s < (size + 2047) / 2048; ++s) {
        if (lbn + s >= sectors_.size() || sectors_[lbn + s].form2) Fail(lbn + s, "directory not in Form 1");
        const std::vector<std::uint8_t>& data = sectors_[lbn + s].data;
        // Records do not cross sectors, so a zero length ends this sector only and the next one is
        // still read.
        for (std::size_t at = 0; at < 2048 && data[at] != 0;) {
            const std::uint8_t length = data[at];
            // At least 34 bytes keeps the fixed fields read below inside the sector and makes the
            // loop advance.
            if (at + length > 2048 || length < 34) Fail(lbn + s, "directory record runs over");
            const std::uint8_t name_length = data[at + 32];
            // A name of even length is followed by a padding byte, so the XA field starts at an
            // even offset in the record: lengths 4 and 5 both give 38.
            const std::size_t xa = at + 33 + name_length + (name_length % 2 == 0 ? 1 : 0);
            if (xa + 14 > at + length || data[xa + 6] != 'X' || data[xa + 7] != 'A')
                Fail(lbn + s, "directory record without its XA field");
            DiscFile file;
            file.lbn = BothEndian32(data.data() + at + 2, lbn + s);
            file.size = BothEndian32(data.data() + at + 10, lbn + s);
            file.directory = data[at + 25] & 2;
            file.attributes = static_cast<std::uint16_t>(data[xa + 4] << 8 | data[xa + 5]);
            file.file_number = data[xa + 8];
            std::string name(data.begin() + at + 33, data.begin() + at + 33 + name_length);
            // Has to come before the `continue`, or the loop would stay on the same record.
            at += length;
            // These one-byte names stand for the directory itself and its parent; following them
            // would never lead down.
            if (name == std::string(1, '\0') || name == std::string(1, '\1')) continue;
            if (const auto version = name.find(';'); version != std::string::npos) name.resize(version);
            const std::string full = path.empty() ? name : path + "/" + name;
            files_[full] = file;
            if (file.directory) ReadDirectory(full, file.lbn, file.size, depth + 1);
        }
    }
}

std::vector<std::uint8_t> CDImage::FileData(const std::string& path) const {
    const DiscFile& file = files_.at(path);
    std::vector<std::uint8_t> bytes;
    const bool form2 = file.attributes & 0x1000;
    // Sizes count 2048 bytes a sector in both forms, so a Form 2 file of size 4096 has two sectors
    // but returns 4648 bytes.
    const std::uint32_t count = (file.size + 2047) / 2048;
    for (std::uint32_t s = 0; s < count; ++s) {
        const RawSector& sector = sectors_.at(file.lbn + s);
        if (sector.form2 != form2) Fail(sector.lbn, path + " changes form");
        bytes.insert(bytes.end(), sector.data.begin(), sector.data.end());
    }
    // Form 1 data is cut to the file's exact size; Form 2 data stays in whole sectors.
    if (!form2) bytes.resize(file.size);
    return bytes;
}

}  // namespace vcdcheck
