/*
 * Unpacks a zlib stream held in memory: InflateZlib checks the header, an Inflater decodes the
 * blocks, and the checksum behind them is compared with that of the output. The Inflater draws its
 * bits from one BitReader and appends to one buffer, which is also where back-references copy
 * from. Bad data met while decoding throws Malformed, which InflateZlib turns into an empty
 * answer, so partial output is never returned.
 */
#include "core/util/inflate.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/util/byte_order.h"

namespace {

// The zlib header: compression method 8 (deflate) in the low nibble of the first byte, the two bytes a
// multiple of 31, and no preset dictionary.
constexpr std::uint8_t kDeflateMethod = 8;
constexpr std::uint8_t kPresetDictionary = 0x20;
constexpr unsigned kHeaderCheck = 31;
constexpr std::size_t kAdlerSize = 4;
constexpr std::uint32_t kAdlerModulus = 65521;

constexpr int kLongestCode = 15;
// Symbols 286 and 287 take part in building the fixed code but have no length, so Codes rejects
// them. Distances 30 and 31 are treated alike.
constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 32;
constexpr int kEndOfBlock = 256;

enum BlockType { kStored = 0, kFixed = 1, kDynamic = 2 };

// Lengths 3 to 258 and distances 1 to 32768 as a base and a count of extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
// The last length has a symbol of its own with no extra bits, although 227 with five extra bits
// could also reach 258.
constexpr std::array<std::uint8_t, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of its code-length code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                        11, 4,  12, 3, 13, 2, 14, 1, 15};

struct Malformed {};

// Reads each byte from its least significant bit up. `bit_` stays within 0 to 7 and belongs to the
// byte at `at_`.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}

    // The first bit read becomes the lowest: 1, 1, 0 gives 3. A count of 0 reads nothing and gives
    // 0, which lengths and distances without extra bits rely on.
    unsigned Bits(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i) value |= Bit() << i;
        return value;
    }
    unsigned Bit() {
        if (at_ >= data_.size()) throw Malformed{};
        const unsigned bit = (data_[at_] >> bit_) & 1u;
        if (++bit_ == 8) {
            bit_ = 0;
            ++at_;
        }
        return bit;
    }
    void AlignToByte() {
        // On a byte boundary nothing is skipped; otherwise a whole unread byte would be lost.
        if (bit_ == 0) return;
        bit_ = 0;
        ++at_;
    }
    // Ignores `bit_`, so the reader must be aligned first.
    std::uint8_t Byte() {
        if (at_ >= data_.size()) throw Malformed{};
        return data_[at_++];
    }
    std::size_t Position() const { return at_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    int bit_ = 0;
};

// A canonical Huffman code, read a bit at a time: the count of codes of each length and the symbols in
// code order.
class Huffman {
public:
    // A counting sort by code length. Symbols are placed in ascending order within a length, which
    // is the order canonical codes are handed out in. Lengths 2, 1, 3, 3 give the symbols 1, 0, 2,
    // 3.
    explicit Huffman(std::span<const std::uint8_t> lengths) {
        for (const std::uint8_t length : lengths) ++counts_[length];
        counts_[0] = 0;
        // The loop writes one entry past the longest length, hence the two extra places.
        std::array<std::uint16_t, kLongestCode + 2> offsets{};
        for (int length = 1; length <= kLongestCode; ++length)
            offsets[length + 1] = offsets[length] + counts_[length];
        symbols_.resize(lengths.size());
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] != 0)
                symbols_[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }

    // `first` is the lowest code of the current length and `index` the place of its symbol. With
    // the lengths 2, 1, 3, 3, the bits 1, 1, 0 pass lengths 1 and 2, then reach code 6 with
    // `first` 6 and `index` 2, which is symbol 2.
    int Decode(BitReader& bits) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= kLongestCode; ++length) {
            code |= static_cast<int>(bits.Bit());
            const int count = counts_[length];
            if (code - first < count) return symbols_[index + code - first];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        // Reached when the bits match no code, as in a code that is incomplete or has no symbols.
        throw Malformed{};
    }

private:
    std::array<std::uint16_t, kLongestCode + 1> counts_{};
    std::vector<std::uint16_t> symbols_;
};

// Run hands its buffer away, so an Inflater serves for one stream. Position gives the end of the
// blocks once Run has returned.
class Inflater {
public:
    Inflater(std::span<const std::uint8_t> data, std::size_t most) : bits_(data), most_(most) {}

    std::vector<std::uint8_t> Run() {
        bool last = false;
        while (!last) {
            last = bits_.Bit() != 0;
            switch (bits_.Bits(2)) {
                case kStored: Stored(); break;
                case kFixed: Fixed(); break;
                case kDynamic: Dynamic(); break;
                default: throw Malformed{};
            }
        }
        // The checksum starts on a whole byte, so the rest of a partly read one is padding.
        bits_.AlignToByte();
        return std::move(out_);
    }
    std::size_t Position() const { return bits_.Position(); }

private:
    // All output passes through here, so `most_` holds whatever lengths the data claims.
    void Put(std::uint8_t byte) {
        if (out_.size() >= most_) throw Malformed{};
        out_.push_back(byte);
    }

    void Stored() {
        bits_.AlignToByte();
        const unsigned length = bits_.Byte() | (bits_.Byte() << 8);
        const unsigned complement = bits_.Byte() | (bits_.Byte() << 8);
        // A length of 5 must come with 0xFFFA. A length of 0 is valid and adds nothing.
        if ((length ^ 0xFFFFu) != complement) throw Malformed{};
        for (unsigned i = 0; i < length; ++i) Put(bits_.Byte());
    }

    void Fixed() {
        // The format fixes these code lengths, so the block carries no tables and its symbols
        // follow at once.
        std::array<std::uint8_t, kLiteralCodes> literals{};
        std::fill(literals.begin(), literals.begin() + 144, 8);
        std::fill(literals.begin() + 144, literals.begin() + 256, 9);
        std::fill(literals.begin() + 256, literals.begin() + 280, 7);
        std::fill(literals.begin() + 280, literals.end(), 8);
        std::array<std::uint8_t, kDistanceCodes> distances{};
        distances.fill(5);
        Codes(Huffman(literals), Huffman(distances));
    }

    void Dynamic() {
        const unsigned literal_count = bits_.Bits(5) + 257;
        const unsigned distance_count = bits_.Bits(5) + 1;
        const unsigned length_count = bits_.Bits(4) + 4;
        // Lengths the block does not send stay 0, which marks a symbol as unused.
        std::array<std::uint8_t, kCodeLengthOrder.size()> code_lengths{};
        for (unsigned i = 0; i < length_count; ++i) code_lengths[kCodeLengthOrder[i]] = bits_.Bits(3);
        const Huffman lengths_code(code_lengths);

        // Literal and distance lengths form one sequence, because a repeat may run from the first
        // table into the second. They are split only when all are read.
        std::vector<std::uint8_t> lengths;
        while (lengths.size() < literal_count + distance_count) {
            const int symbol = lengths_code.Decode(bits_);
            if (symbol < 16) {
                lengths.push_back(static_cast<std::uint8_t>(symbol));
                continue;
            }
            std::uint8_t repeated = 0;
            unsigned times = 0;
            // 16 repeats the previous length 3 to 6 times, 17 gives 3 to 10 zeros, and 18 gives 11
            // to 138.
            if (symbol == 16) {
                if (lengths.empty()) throw Malformed{};
                repeated = lengths.back();
                times = 3 + bits_.Bits(2);
            } else if (symbol == 17) {
                times = 3 + bits_.Bits(3);
            } else {
                times = 11 + bits_.Bits(7);
            }
            if (lengths.size() + times > literal_count + distance_count) throw Malformed{};
            lengths.insert(lengths.end(), times, repeated);
        }
        // Without this symbol the block could not end. The index is valid, since at least 257 + 1
        // lengths were read.
        if (lengths[kEndOfBlock] == 0) throw Malformed{};
        const std::span all(lengths);
        Codes(Huffman(all.first(literal_count)), Huffman(all.subspan(literal_count)));
    }

    void Codes(const Huffman& literals, const Huffman& distances) {
        for (;;) {
            const int symbol = literals.Decode(bits_);
            if (symbol < kEndOfBlock) {
                Put(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == kEndOfBlock) return;
            // Symbol 266 gives index 9: base 13 and one extra bit, so a length of 13 or 14.
            const std::size_t length_index = symbol - kEndOfBlock - 1;
            if (length_index >= kLengthBase.size()) throw Malformed{};
            const unsigned length = kLengthBase[length_index] + bits_.Bits(kLengthExtra[length_index]);
            const std::size_t distance_index = distances.Decode(bits_);
            if (distance_index >= kDistanceBase.size()) throw Malformed{};
            const std::size_t distance =
                kDistanceBase[distance_index] + bits_.Bits(kDistanceExtra[distance_index]);
            // A reference may not reach back before the start of the output.
            if (distance > out_.size()) throw Malformed{};
            // Copies one byte at a time because source and target may overlap: distance 1 and
            // length 5 repeat the last byte five times. The size grows with each Put, so the
            // source moves along.
            for (unsigned i = 0; i < length; ++i) Put(out_[out_.size() - distance]);
        }
    }

    BitReader bits_;
    std::size_t most_;
    std::vector<std::uint8_t> out_;
};

// Reducing at each step keeps both sums within 16 bits. No data gives 1, and the single byte 97
// gives 0x00620062.
std::uint32_t Adler32(std::span<const std::uint8_t> data) {
    std::uint32_t low = 1;
    std::uint32_t high = 0;
    for (const std::uint8_t byte : data) {
        low = (low + byte) % kAdlerModulus;
        high = (high + low) % kAdlerModulus;
    }
    return (high << 16) | low;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> InflateZlib(std::span<const std::uint8_t> packed, std::size_t most) {
    // Also makes the header reads below valid.
    if (packed.size() < 2 + kAdlerSize) return std::nullopt;
    // 0x78 0x9C passes: 30876 is 31 times 996.
    if ((packed[0] & 0x0F) != kDeflateMethod || (packed[1] & kPresetDictionary) != 0 ||
        ((packed[0] << 8) | packed[1]) % kHeaderCheck != 0)
        return std::nullopt;
    try {
        Inflater inflater(packed.subspan(2), most);
        std::vector<std::uint8_t> out = inflater.Run();
        // Position counts from behind the two header bytes. Anything after the checksum is
        // ignored.
        const std::size_t end = 2 + inflater.Position();
        if (end + kAdlerSize > packed.size()) return std::nullopt;
        if (LoadBigEndian<std::uint32_t>(&packed[end]) != Adler32(out)) return std::nullopt;
        return out;
    } catch (const Malformed&) {
        return std::nullopt;
    }
}
