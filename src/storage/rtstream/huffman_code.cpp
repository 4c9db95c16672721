#include "storage/rtstream/huffman_code.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

struct fixed_code {
    std::uint8_t byte;
    std::uint32_t bits;
    std::uint32_t length;
};

constexpr fixed_code kShortCodes[] = {
    {0x00, 0b0, 1},      {0x01, 0b1010, 4},   {0x30, 0b11010, 5},  {0x16, 0b100010, 6},
    {0xB5, 0b100011, 6}, {0x17, 0b100101, 6}, {0x02, 0b100111, 6}, {0x18, 0b111101, 6},
};

// The other codes go, shortest first, to these bytes and then to the rest in order. These are the record
// types of the binary tree form, and the byte that spells true.
constexpr std::uint8_t kFrequentBytes[] = {0x10, 0x20, 0x40, 0x50, 0x60, 0x70, 0x80, 0xFF};
constexpr std::uint32_t kShortestOtherCode = 7;
constexpr int kOtherCodesOfLength[] = {16, 7, 38, 47, 89, 49, 2};

constexpr huffman_code left_aligned(const fixed_code& code) {
    return {code.bits << (huffman_code::kLongest - code.length), code.length};
}

constexpr bool begins_with_short_code(std::uint32_t word) {
    return std::ranges::any_of(kShortCodes, [word](const fixed_code& code) {
        return word >> (huffman_code::kLongest - code.length) == code.bits;
    });
}

constexpr std::uint8_t next_uncoded_byte(const huffman_code_table& codes) {
    for (const std::uint8_t byte : kFrequentBytes) {
        if (codes[byte].length == 0) return byte;
    }
    return static_cast<std::uint8_t>(std::ranges::find(codes, 0U, &huffman_code::length) - codes.begin());
}

constexpr huffman_code_table make_builtin_codes() {
    huffman_code_table codes;
    for (const fixed_code& code : kShortCodes) codes[code.byte] = left_aligned(code);

    std::uint32_t word = 0;
    std::uint32_t length = kShortestOtherCode;
    for (const int count : kOtherCodesOfLength) {
        const std::uint32_t step = 1U << (huffman_code::kLongest - length);
        for (int i = 0; i < count; ++i, word += step) {
            while (begins_with_short_code(word)) word += step;
            codes[next_uncoded_byte(codes)] = {word, length};
        }
        ++length;
    }
    return codes;
}

// Where one bit leads from a fork of the code tree: to a byte and so back to the root, or to another fork.
struct branch {
    std::optional<std::uint8_t> byte;
    std::size_t fork = 0;

    bool leads_nowhere() const { return !byte && fork == 0; }
};
using code_tree = std::vector<std::array<branch, 2>>;

void add_code(code_tree& tree, huffman_code code, std::uint8_t byte) {
    constexpr int kFirstBit = huffman_code::kLongest - 1;
    if (code.length == 0 || code.length > huffman_code::kLongest) throw_bad_huffman_code();

    std::size_t fork = 0;
    for (; code.length > 1; --code.length, code.word <<= 1) {
        branch& next = tree[fork][code.word >> kFirstBit];
        if (next.byte) throw_bad_huffman_code();
        if (next.leads_nowhere()) next.fork = tree.size();
        fork = next.fork;
        if (fork == tree.size()) tree.emplace_back();
    }
    branch& last = tree[fork][code.word >> kFirstBit];
    if (!last.leads_nowhere()) throw_bad_huffman_code();
    last.byte = byte;
}

code_tree make_code_tree(const huffman_code_table& codes) {
    code_tree tree(1);
    for (std::size_t byte = 0; byte < codes.size(); ++byte)
        add_code(tree, codes[byte], static_cast<std::uint8_t>(byte));
    // Any more forks than that, and one of them has a branch that leads nowhere.
    if (tree.size() != codes.size() - 1) throw_bad_huffman_code();
    return tree;
}

}  // namespace

const huffman_code_table& builtin_huffman_codes() {
    static constexpr huffman_code_table kCodes = make_builtin_codes();
    return kCodes;
}

void throw_bad_huffman_code() { throw std::runtime_error("Code has an error state."); }

huffman_decoder::huffman_decoder(const huffman_code_table& codes) {
    const code_tree tree = make_code_tree(codes);
    transitions_.resize(tree.size() * kInputsPerState);
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
        transition& step = transitions_[i];
        std::size_t fork = i / kInputsPerState;
        for (int bit = kBitsPerStep - 1; bit >= 0; --bit) {
            const branch& next = tree[fork][i >> bit & 1];
            if (next.byte) step.bytes[step.count++] = *next.byte;
            fork = next.fork;
        }
        step.next_state = static_cast<std::uint8_t>(fork);
    }
}

std::uint8_t* huffman_decoder::decode(std::uint32_t word, std::uint8_t* out) {
    const transition* const transitions = transitions_.data();
    std::uint8_t state = state_;
    for (int shift = 32 - kBitsPerStep; shift >= 0; shift -= kBitsPerStep) {
        const transition& step = transitions[state * kInputsPerState + (word >> shift) % kInputsPerState];
        std::memcpy(out, step.bytes, sizeof step.bytes);
        out += step.count;
        state = step.next_state;
    }
    state_ = state;
    return out;
}
