/*
 * Holds the code words for macroblocks, motion and coefficients in MPEG video as constants built
 * by the compiler. Each word is written as a string of binary digits, which Code turns into a
 * number and a length. Some tables are indexed by the value they code, counting from 0 or 1, while
 * those for macroblock types and coefficients store the value beside its code and have to be
 * searched or turned into an index first.
 */
#pragma once

#include <array>
#include <cstdint>

// The variable-length codes of ISO/IEC 13818-2 Annex B, whose table numbers the comments give.
namespace MpegVideo {

/// A code word, written as its bits.
struct Code {
    // The empty code, with length 0, which no entry in these tables has.
    constexpr Code() = default;
    // Not explicit, so the tables can list plain strings, and consteval, so the conversion is
    // always done by the compiler. The digits are taken from the left: "0100" becomes bits 4 and
    // length 4.
    consteval Code(const char* digits) {
        // Any character other than '1' counts as a zero, so a typing mistake in a table would not
        // be reported. The string must not exceed 32 digits, the width of `bits`; the longest here
        // has 16.
        for (; digits[length] != 0; ++length) bits = bits << 1 | (digits[length] == '1');
    }

    // The code sits in the low bits, with its last digit lowest. To send it, write exactly
    // `length` bits, the highest first.
    std::uint32_t bits = 0;
    // Needed because leading zeros do not show in `bits`: "011" and "0011" both have the value 3.
    int length = 0;
};

/// The properties that a macroblock_type combines.
enum MacroblockFlag { kIntra = 1, kPattern = 2, kMotionBackward = 4, kMotionForward = 8, kQuant = 16 };

// Pairs a combination of properties with its code. A type is found by comparing the whole of
// `flags`, not by testing single bits, since many types share some of them.
struct MacroblockTypeCode {
    // A sum of MacroblockFlag values: kQuant | kIntra is 17.
    int flags;
    Code code;
};

/// A run of zeros and the level after it, in either table of coefficients. A sign bit follows the code.
struct CoefficientCode {
    // For pairs whose code depends on intra_vlc_format: `zero` is used when it is 0, which selects
    // table B-14, and `one` when it is 1, which selects B-15.
    constexpr CoefficientCode(int zeros, int magnitude, Code zero, Code one)
        : run(zeros), level(magnitude), by_format{zero, one} {}
    // Stores the same code under both formats, so users can index by_format without asking whether
    // the tables differ.
    constexpr CoefficientCode(int zeros, int magnitude, Code both)
        : CoefficientCode(zeros, magnitude, both, both) {}

    // The number of zero coefficients skipped, in scan order, before this one.
    int run;
    // The magnitude only, at least 1. For a coefficient of -3, look up 3 and send the sign after
    // the code.
    int level;
    std::array<Code, 2> by_format;  ///< By intra_vlc_format.
};

// clang-format off

/// B-1: macroblock_address_increment, from 1.
inline constexpr auto kAddressIncrementCodes = std::to_array<Code>({
    "1",           "011",         "010",         "0011",        "0010",        "00011",
    "00010",       "0000111",     "0000110",     "00001011",    "00001010",    "00001001",
    "00001000",    "00000111",    "00000110",    "0000010111",  "0000010110",  "0000010101",
    "0000010100",  "0000010011",  "0000010010",  "00000100011", "00000100010", "00000100001",
    "00000100000", "00000011111", "00000011110", "00000011101", "00000011100", "00000011011",
    "00000011010", "00000011001", "00000011000",
});
// Adds 33, the largest increment in the table above, and may be repeated. An increment of 40 is
// one escape and the code for 7, "00010"; 70 is two escapes and the code for 4.
inline constexpr Code kMacroblockEscape = "00000001000";
// Padding that a decoder skips. Only MPEG-1 streams may contain it; MPEG-2 has no such code.
inline constexpr Code kMacroblockStuffing = "00000001111";

/// B-2 to B-4, and the one type of MPEG-1's D pictures.
inline constexpr MacroblockTypeCode kPlainIntraType = {kIntra, "1"};
// With kQuant, a new quantiser scale code follows in the macroblock, so the longer type code is
// needed only when the scale changes.
inline constexpr MacroblockTypeCode kQuantIntraType = {kIntra | kQuant, "01"};
// The same codes have other meanings in the tables for other pictures: "01" is an intra type here
// but kPattern in a P picture. The picture's type must therefore be known before a code is read.
inline constexpr std::array kIMacroblockTypes = {kPlainIntraType, kQuantIntraType};
inline constexpr std::array kDMacroblockTypes = {kPlainIntraType};
// kPattern without kMotionForward means prediction with a zero vector, which is then not sent. No
// entry has neither motion, pattern nor intra: a macroblock with nothing to send is skipped, and
// the next address increment counts it. kQuant comes only with kPattern or kIntra, as a scale is
// of no use without coefficients.
inline constexpr auto kPMacroblockTypes = std::to_array<MacroblockTypeCode>({
    {kMotionForward | kPattern,          "1"},
    {kPattern,                           "01"},
    {kMotionForward,                     "001"},
    {kIntra,                             "00011"},
    {kQuant | kMotionForward | kPattern, "00010"},
    {kQuant | kPattern,                  "00001"},
    {kQuant | kIntra,                    "000001"},
});
// Unlike in P pictures, no entry has kPattern without a direction: a macroblock that is not intra
// names forward, backward or both, even if its vector is zero.
inline constexpr auto kBMacroblockTypes = std::to_array<MacroblockTypeCode>({
    {kMotionForward | kMotionBackward,                     "10"},
    {kMotionForward | kMotionBackward | kPattern,          "11"},
    {kMotionBackward,                                      "010"},
    {kMotionBackward | kPattern,                           "011"},
    {kMotionForward,                                       "0010"},
    {kMotionForward | kPattern,                            "0011"},
    {kIntra,                                               "00011"},
    {kQuant | kMotionForward | kMotionBackward | kPattern, "00010"},
    {kQuant | kMotionForward | kPattern,                   "000011"},
    {kQuant | kMotionBackward | kPattern,                  "000010"},
    {kQuant | kIntra,                                      "000001"},
});

/// B-9: coded_block_pattern, from 0.
inline constexpr auto kBlockPatternCodes = std::to_array<Code>({
    "000000001", "01011",     "01001",     "001101",    "1101",      "0010111",   "0010011",   "00011111",
    "1100",      "0010110",   "0010010",   "00011110",  "10011",     "00011011",  "00010111",  "00010011",
    "1011",      "0010101",   "0010001",   "00011101",  "10001",     "00011001",  "00010101",  "00010001",
    "001111",    "00001111",  "00001101",  "000000011", "01111",     "00001011",  "00000111",  "000000111",
    "1010",      "0010100",   "0010000",   "00011100",  "001110",    "00001110",  "00001100",  "000000010",
    "10000",     "00011000",  "00010100",  "00010000",  "01110",     "00001010",  "00000110",  "000000110",
    "10010",     "00011010",  "00010110",  "00010010",  "01101",     "00001001",  "00000101",  "000000101",
    "01100",     "00001000",  "00000100",  "000000100", "111",       "01010",     "01000",     "001100",
});

/// B-10: the magnitude of motion_code, from 0. A sign bit follows all but the first.
inline constexpr auto kMotionCodes = std::to_array<Code>({
    "1",          "01",         "001",        "0001",       "000011",     "0000101",
    "0000100",    "0000011",    "000001011",  "000001010",  "000001001",  "0000010001",
    "0000010000", "0000001111", "0000001110", "0000001101", "0000001100",
});

/// B-12 and B-13: dct_dc_size, from 0.
inline constexpr auto kLumaDcSizeCodes = std::to_array<Code>({
    "100",       "00",        "01",        "101",       "110",       "1110",
    "11110",     "111110",    "1111110",   "11111110",  "111111110", "111111111",
});
// The size is the number of bits of the DC difference that follow the code, and at size 0 none
// follow. A difference of 5 needs 3 bits, so its size is coded "110" here but "101" for luma.
inline constexpr auto kChromaDcSizeCodes = std::to_array<Code>({
    "00",         "01",         "10",         "110",        "1110",       "11110",
    "111110",     "1111110",    "11111110",   "111111110",  "1111111110", "1111111111",
});

/// B-14 and B-15. One code stands for both tables where they agree.
inline constexpr auto kCoefficientCodes = std::to_array<CoefficientCode>({
    {0, 1, "11", "10"},                   {0, 2, "0100", "110"},
    {0, 3, "00101", "0111"},              {0, 4, "0000110", "11100"},
    {0, 5, "00100110", "11101"},          {0, 6, "00100001", "000101"},
    {0, 7, "0000001010", "000100"},       {0, 8, "000000011101", "1111011"},
    {0, 9, "000000011000", "1111100"},    {0, 10, "000000010011", "00100011"},
    {0, 11, "000000010000", "00100010"},  {0, 12, "0000000011010", "11111010"},
    {0, 13, "0000000011001", "11111011"}, {0, 14, "0000000011000", "11111110"},
    {0, 15, "0000000010111", "11111111"}, {0, 16, "00000000011111"},
    {0, 17, "00000000011110"},            {0, 18, "00000000011101"},
    {0, 19, "00000000011100"},            {0, 20, "00000000011011"},
    {0, 21, "00000000011010"},            {0, 22, "00000000011001"},
    {0, 23, "00000000011000"},            {0, 24, "00000000010111"},
    {0, 25, "00000000010110"},            {0, 26, "00000000010101"},
    {0, 27, "00000000010100"},            {0, 28, "00000000010011"},
    {0, 29, "00000000010010"},            {0, 30, "00000000010001"},
    {0, 31, "00000000010000"},            {0, 32, "000000000011000"},
    {0, 33, "000000000010111"},           {0, 34, "000000000010110"},
    {0, 35, "000000000010101"},           {0, 36, "000000000010100"},
    {0, 37, "000000000010011"},           {0, 38, "000000000010010"},
    {0, 39, "000000000010001"},           {0, 40, "000000000010000"},
    {1, 1, "011", "010"},                 {1, 2, "000110", "00110"},
    {1, 3, "00100101", "1111001"},        {1, 4, "0000001100", "00100111"},
    {1, 5, "000000011011", "00100000"},   {1, 6, "0000000010110"},
    {1, 7, "0000000010101"},              {1, 8, "000000000011111"},
    {1, 9, "000000000011110"},            {1, 10, "000000000011101"},
    {1, 11, "000000000011100"},           {1, 12, "000000000011011"},
    {1, 13, "000000000011010"},           {1, 14, "000000000011001"},
    {1, 15, "0000000000010011"},          {1, 16, "0000000000010010"},
    {1, 17, "0000000000010001"},          {1, 18, "0000000000010000"},
    {2, 1, "0101", "00101"},              {2, 2, "0000100", "0000111"},
    {2, 3, "0000001011", "11111100"},     {2, 4, "000000010100", "0000001100"},
    {2, 5, "0000000010100"},              {3, 1, "00111"},
    {3, 2, "00100100", "00100110"},       {3, 3, "000000011100"},
    {3, 4, "0000000010011"},              {4, 1, "00110", "000110"},
    {4, 2, "0000001111", "11111101"},     {4, 3, "000000010010"},
    {5, 1, "000111"},                     {5, 2, "0000001001", "000000100"},
    {5, 3, "0000000010010"},              {6, 1, "000101", "0000110"},
    {6, 2, "000000011110"},               {6, 3, "0000000000010100"},
    {7, 1, "000100", "0000100"},          {7, 2, "000000010101"},
    {8, 1, "0000111", "0000101"},         {8, 2, "000000010001"},
    {9, 1, "0000101", "1111000"},         {9, 2, "0000000010001"},
    {10, 1, "00100111", "1111010"},       {10, 2, "0000000010000"},
    {11, 1, "00100011", "00100001"},      {11, 2, "0000000000011010"},
    {12, 1, "00100010", "00100101"},      {12, 2, "0000000000011001"},
    {13, 1, "00100000", "00100100"},      {13, 2, "0000000000011000"},
    {14, 1, "0000001110", "000000101"},   {14, 2, "0000000000010111"},
    {15, 1, "0000001101", "000000111"},   {15, 2, "0000000000010110"},
    {16, 1, "0000001000", "0000001101"},  {16, 2, "0000000000010101"},
    {17, 1, "000000011111"},              {18, 1, "000000011010"},
    {19, 1, "000000011001"},              {20, 1, "000000010111"},
    {21, 1, "000000010110"},              {22, 1, "0000000011111"},
    {23, 1, "0000000011110"},             {24, 1, "0000000011101"},
    {25, 1, "0000000011100"},             {26, 1, "0000000011011"},
    {27, 1, "0000000000011111"},          {28, 1, "0000000000011110"},
    {29, 1, "0000000000011101"},          {30, 1, "0000000000011100"},
    {31, 1, "0000000000011011"},
});
// By intra_vlc_format, like by_format. For the first coefficient of a non-intra block, where no
// end of block can come, the standard shortens run 0, level 1 from "11" to "1" under format 0. The
// table above holds only "11", so code that uses it has to treat that position separately.
inline constexpr std::array<Code, 2> kEndOfBlock = {"10", "0110"};
// Introduces a pair that has no code of its own, such as run 0 with level 41 or run 2 with level
// 6; the run and the signed level follow as plain numbers. It is the same in both formats.
inline constexpr Code kCoefficientEscape = "000001";

/// In an escape of MPEG-1, these bytes announce that the low byte of a level beyond 127 follows.
inline constexpr int kLongPositiveLevel = 0x00;
// The byte that follows is the low byte of the negative level in two's complement: -200 is sent as
// 0x80 and 0x38, while 200 is 0x00 and 0xC8. Both markers are free for this use because a level of
// 0 is never coded and -128 takes the long form itself.
inline constexpr int kLongNegativeLevel = 0x80;

// clang-format on

}  // namespace MpegVideo
