/*
 * Tests the rules that decide which video and audio formats a disc type may carry. The checks add
 * to a `ParamViolationSet` that the caller owns, so several can collect into one set, and a legal
 * format leaves it empty. The set iterates in ascending order of code, whatever the order of the
 * checks, so the expected lists are written that way. Tables put values right at a limit next to
 * values one step beyond it.
 */
#include "sessions/format_checks.h"

#include <gtest/gtest.h>

namespace {

using namespace SourceMedia;
using enum eProjectType;
using enum eMPEGType;
using enum eVideoFormatType;
using Codes = std::vector<std::int32_t>;

// Reduces the violations to their codes, in the order of the set, so that a whole result can be
// compared with one list.
Codes CodesOf(const ParamViolationSet& violations) {
    Codes codes;
    for (const ParamViolation& violation : violations) codes.push_back(violation.message.code);
    return codes;
}

TEST(FormatChecksTest, EachDiscHasItsOwnPictureSizesAndBitRates) {
    const struct {
        eProjectType disc;
        eMPEGType mpeg;
        eVideoFormatType tv;
        std::int32_t width, height;
        bool progressive;
        std::uint32_t bit_rate;
        Codes expected;
    } cases[] = {
        {DVD, MPEG2, NTSC, 352, 240, true, 9'800'000, {}},
        {DVD, MPEG2, NTSC, 352, 240, false, 9'800'001, {-26560, -26553}},
        {DVD, MPEG2, PAL, 352, 576, false, 0, {}},
        {DVD, MPEG2, PAL, 352, 288, false, 0, {-26555}},
        {DVD, MPEG2, PAL, 720, 480, false, 0, {-26554}},
        {DVD, MPEG1, PAL, 704, 576, false, 1'856'001, {-26559, -26551}},
        {DVD, MPEG2, eVideoFormatType{5}, 1920, 1080, false, 0, {-26556}},
        {SVCD, MPEG2, PAL, 480, 576, false, 2'400'000, {}},
        {SVCD, MPEG2, NTSC, 720, 480, false, 0, {-26552}},
        {SVCD, MPEG1, NTSC, 352, 240, false, 2'400'001, {-26585, -26560}},
        {VCD, MPEG1, PAL, 704, 576, false, 1'151'601, {-26559}},
        {VCD, MPEG2, PAL, 352, 288, true, 0, {-26586}},
    };
    for (const auto& c : cases) {
        ParamViolationSet violations;
        CheckVideoResolution(c.disc, c.mpeg, c.tv, c.width, c.height, c.progressive, violations);
        CheckVideoBitRate(c.disc, c.mpeg, c.bit_rate, violations);
        // The address of the element less the start of the array gives the row's index for the
        // failure message.
        EXPECT_EQ(CodesOf(violations), c.expected) << "row " << &c - cases;
    }
}

// A stream over its disc's limit is told that disc's figure, not another disc's.
TEST(FormatChecksTest, ABitRateOverTheLimitNamesTheLimitOfItsDisc) {
    const struct {
        eProjectType disc;
        eMPEGType mpeg;
        std::uint32_t bit_rate;
        const char* figure;
    } cases[] = {
        {VCD, MPEG1, 1'151'601, "1,151,600 bps"},
        {SVCD, MPEG2, 2'400'001, "2,400,000 bps"},
        {DVD, MPEG1, 1'856'001, "1,856,000 bps"},
        {DVD, MPEG2, 9'800'001, "9,800,000 bps"},
    };
    for (const auto& c : cases) {
        ParamViolationSet violations;
        CheckVideoBitRate(c.disc, c.mpeg, c.bit_rate, violations);
        ASSERT_EQ(violations.size(), 1U) << c.figure;
        EXPECT_NE(std::string(violations.begin()->message.text).find(c.figure), std::string::npos)
            << violations.begin()->message.text;
    }
}

TEST(FormatChecksTest, OnlyTheAspectOfMPEG1IsFlagged) {
    ParamViolationSet violations;
    CheckVideoAspectRatio(MPEG1, NTSC, eAspectRatioType{11}, violations);
    EXPECT_TRUE(violations.empty());
    CheckVideoAspectRatio(MPEG1, PAL, eAspectRatioType{11}, violations);
    CheckVideoAspectRatio(MPEG2, PAL, eAspectRatioType{7}, violations);
    // The MPEG-2 aspect was checked last but its code sorts first, so `begin` is that violation
    // and `rbegin` is the one for MPEG-1. The NTSC call before them added nothing.
    ASSERT_EQ(CodesOf(violations), (Codes{-26558, -26557}));
    EXPECT_FALSE(violations.begin()->flagged);
    EXPECT_TRUE(violations.rbegin()->flagged);
}

TEST(FormatChecksTest, LPCMMustFitItsShareOfTheMultiplex) {
    // Channels * rate * bits decides most rows. 4 * 96,000 * 16 and 8 * 48,000 * 16 both come to
    // 6,144,000 and pass, while 7 * 48,000 * 20 = 6,720,000 does not. The last two rows fail for
    // other reasons: a rate of 44,100 and no channels.
    const std::pair<AudioFormat, bool> cases[] = {
        {{2, 96'000, 24}, true},  {{3, 96'000, 20}, true},  {{3, 96'000, 24}, false},
        {{4, 96'000, 16}, true},  {{5, 96'000, 16}, false}, {{5, 48'000, 24}, true},
        {{6, 48'000, 24}, false}, {{7, 48'000, 20}, false}, {{8, 48'000, 16}, true},
        {{2, 44'100, 16}, false}, {{0, 48'000, 16}, false}};
    for (const auto& [audio, legal] : cases) {
        ParamViolationSet violations;
        CheckPCMAudio(DVD, audio, violations);
        EXPECT_EQ(violations.empty(), legal) << audio.channels << " at " << audio.sampling_rate;
    }
}

TEST(FormatChecksTest, CodedAudioReportsEveryRuleThatItBreaks) {
    ParamViolationSet ac3, mpeg;
    // The sampling rate of 32,000 and the bit rate of 640,000 each break a rule, and both must be
    // reported, not just the first one found.
    CheckAC3Audio(DVD, {2, 32'000, 16, 640'000}, ac3);
    EXPECT_EQ(CodesOf(ac3), (Codes{-26531, -26530}));
    CheckMPEGAudio(DVD, {2, 48'000, 16, 256'000}, true, mpeg);
    EXPECT_TRUE(mpeg.empty());
    // The same sound that passed for a DVD breaks two rules on a Video CD. `mpeg` was still empty,
    // so both codes come from this call.
    CheckMPEGAudio(VCD, {2, 48'000, 16, 256'000}, true, mpeg);
    EXPECT_EQ(CodesOf(mpeg), (Codes{-26583, -26510}));
}

}  // namespace
