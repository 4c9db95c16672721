#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// The code of one byte value.
struct huffman_code {
    static constexpr std::uint32_t kLongest = 32;

    std::uint32_t word = 0;    ///< The code's first bit is bit 31; the bits below its last are 0.
    std::uint32_t length = 0;  ///< bits
};

using huffman_code_table = std::array<huffman_code, 256>;

/// The prefix code that project and session files are written with.
const huffman_code_table& builtin_huffman_codes();

/// Throws the `std::runtime_error` for a table that is not a complete prefix code.
[[noreturn]] void throw_bad_huffman_code();

/// Turns coded words back into bytes, four bits at a step. A code may run on from one word into the next.
class huffman_decoder {
public:
    /// A word of one-bit codes gives the most.
    static constexpr std::size_t kMostBytesPerWord = 32;

    explicit huffman_decoder(const huffman_code_table& codes);

    /// Answers the end of the decoded bytes. `out` needs room for `kMostBytesPerWord`.
    std::uint8_t* decode(std::uint32_t word, std::uint8_t* out);

private:
    static constexpr int kBitsPerStep = 4;
    static constexpr std::uint32_t kInputsPerState = 1 << kBitsPerStep;

    struct transition {
        std::uint8_t bytes[kBitsPerStep] = {};
        std::uint8_t count = 0;
        std::uint8_t next_state = 0;
    };

    // A state is a fork of the code tree, of which a complete code has 255. State 0 is the root.
    std::vector<transition> transitions_;
    std::uint8_t state_ = 0;
};
