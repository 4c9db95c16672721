/*
 * Tests the lists of access units that feed the multiplexer, along with the time arithmetic around
 * them. Units are appended in decoding order with their presentation times; for video, ComputeDTS
 * then derives the decoding times in one pass, which is also where impossible timing is refused.
 * The remaining tests cover byte positions that walk over units, the spreading of highlights over
 * VOBUs, and the conversion of ticks to frames, grid points and time codes.
 */
#include <gmock/gmock.h>

#include "core/errors/mux_messages.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/audio_au_list.h"
#include "dvd/mux/access_units/pci_au_list.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/mux/synthetic_volume.h"
#include "dvd/mux/time/frame_span.h"
#include "dvd/plan/pgc_time.h"
#include "support/errors.h"

namespace {

using enum PictureType;
using enum PictureStructure;
using testing::ElementsAre;

constexpr Ticks kField = kNTSCFieldTicks;

struct Picture {
    PictureType type;
    int first_field;
    int fields = 2;  ///< 1 for a field picture, 3 for a frame that repeats a field.
    PictureStructure structure = Frame;
};

// Pictures come in decoding order, while first_field gives the display order. ComputeDTS runs last
// because it looks at the complete list and at the length of the VOB.
void Fill(VideoAUList& list, const std::vector<Picture>& pictures, int vob_fields) {
    for (const auto& [type, first_field, fields, structure] : pictures) {
        list.AddAU(
            {1000, first_field * kField, fields * kField, {{type, structure, true, fields == 3}, type == I}});
    }
    list.ComputeDTS(vob_fields * kField);
}

TEST(VideoAUList, DecodesEveryPictureInTimeForItsPresentation) {
    const struct {
        std::vector<Picture> pictures;
        int vob_fields;
        std::vector<int> decoding_fields;
    } kCases[] = {
        {{{I, 0}, {P, 4}, {B, 2}}, 6, {-2, 0, 2}},
        {{{I, 8}, {B, 0}, {B, 2}, {B, 4}, {B, 6}}, 10, {-2, 0, 2, 4, 6}},
        {{{I, 0, 3}, {P, 8}, {B, 3}, {B, 5, 3}}, 10, {-2, 0, 3, 5}},
        {{{I, 4, 1, TopField}, {P, 5, 1, BottomField}, {B, 0}, {B, 2}}, 6, {-2, -1, 0, 2}},
        {{{I, 4, 1, BottomField}, {P, 5, 1, TopField}, {B, 0}, {B, 2}}, 6, {-2, -1, 0, 2}},
        {{{I, 0}, {I, 100}}, 102, {-2, 98}},
    };
    for (const auto& [pictures, vob_fields, expected] : kCases) {
        VideoAUList list(kField);
        Fill(list, pictures, vob_fields);
        std::vector<int> decoding_fields;
        for (AUIterator au = list.Begin(); !au.AtEnd(); au.Next())
            decoding_fields.push_back(au.GetDTS() / kField);
        EXPECT_EQ(decoding_fields, expected);
    }
}

// The first GOP ends at field 4 and the next starts at 50, so both of its pictures count as a
// still and its last one carries the end code. The second GOP runs from 50 to 56, the end of the
// VOB, and leaves no gap.
TEST(VideoAUList, MakesAStillOfAGOPBeforeAGap) {
    VideoAUList list(kField);
    Fill(list, {{I, 0}, {P, 2}, {I, 50}, {P, 54}, {B, 52}}, 56);
    EXPECT_TRUE(list.At(0).IsStill() && !list.At(0).HasSEC());
    EXPECT_TRUE(list.At(1).IsStill() && list.At(1).HasSEC());
    EXPECT_FALSE(list.At(4).IsStill() || list.At(4).HasSEC());

    // One tick into the B picture at field 52, which is last in decoding order and so has index 4.
    const AUIterator found = list.FindPresentedAt(52 * kField + 1);
    EXPECT_EQ(found.GetIndex(), 4u);
    EXPECT_EQ(GetGOPSpan(found).start, 50 * kField);
    EXPECT_EQ(GetGOPSpan(found).length, 6 * kField);
}

// With a VOB of 20 fields, a picture shown at 20 starts where the VOB ends. In the second case the
// new GOP begins at 2 while the P picture still lasts until 4. In the third, the B picture for
// field 2 follows the one for field 4, so its turn to decode comes too late.
TEST(VideoAUList, RefusesImpossibleTiming) {
    const std::pair<std::vector<Picture>, DidedMessage> kCases[] = {
        {{{I, 0}, {P, 20}}, msg::kVideoRunsOffVOB},
        {{{I, 0}, {P, 2}, {I, 2}}, msg::kGOPsOverlap},
        {{{I, 0}, {P, 6}, {B, 4}, {B, 2}, {P, 8}}, msg::kVideoDTSAfterPTS},
    };
    const test::CapturedDiagnostics quiet;
    for (const auto& [pictures, error] : kCases) {
        VideoAUList list(kField);
        EXPECT_THAT([&] { Fill(list, pictures, 20); },
                    testing::ThrowsMessage<QK_X>(testing::StrEq(error.text)));
    }
}

// At 50 frames a second a frame picture lasts one period of the field grid, and so decodes in one.
TEST(VideoAUList, DecodesFramesAtDoubleRateInOnePeriodAndRefusesARepeatedField) {
    constexpr Ticks kPeriod = kPALFieldTicks;
    const auto fill = [](VideoAUList& list, bool repeat_field) {
        list.AddAU({1000, 0, kPeriod, {{I, Frame, true, repeat_field}, true}});
        list.AddAU({1000, kPeriod, kPeriod, {{P, Frame, true, false}, false}});
        list.ComputeDTS(2 * kPeriod);
    };
    VideoAUList list(kPeriod);
    fill(list, false);
    EXPECT_EQ(list.At(0).GetDTS(), -kPeriod);
    EXPECT_EQ(list.At(1).GetDTS(), 0);

    const test::CapturedDiagnostics quiet;
    VideoAUList repeating(kPeriod);
    EXPECT_QK_X(fill(repeating, true), msg::kOddFieldsAtDoubleRate);
}

TEST(AUList, IsCopiedOnlyWhileItHoldsAtMostOneUnit) {
    AudioAUList48K ac3(TrackType::AC3);
    ac3.AddAU({1536, 0});
    EXPECT_EQ(ac3.Clone()->GetCount(), 1u);
    ac3.AddAU({1536, ac3.GetFrameDuration()});
    EXPECT_QK_X(ac3.Clone(), msg::kAUListCopied);
}

// Times are cut down to multiples of 300 ticks of the 27 MHz clock. The cut goes towards earlier
// times below zero as well: one field before the start is -450'450 and becomes -450'600, not
// -450'300.
TEST(AudioAUList, CutsTimesToThe90kHzClockAlsoBeforeTheVOBStarts) {
    MP2AUList44K mp2;
    for (int n = 0; n < 3; ++n) mp2.AddAU({731, n * MP2AUList44K::kFrameDuration});
    EXPECT_EQ(mp2.At(1).GetPTS(), 705'300);
    EXPECT_EQ(mp2.At(2).GetPTS(), 1'410'600);

    AudioAUList48K ac3(TrackType::AC3);
    ac3.AddAU({1536, -kField * kAudioTicksPerTick});
    EXPECT_EQ(ac3.Begin().GetDTS(), -450'600);
    EXPECT_EQ(ac3.Begin().GetDuration(), 864'000);
    // The time continues the first frame exactly, which leaves the change from 1536 to 1792 bytes
    // as the reason for the refusal.
    EXPECT_QK_X(ac3.AddAU({1792, (864'000 - kField) * kAudioTicksPerTick}), msg::kAudioFrameSizeChanged);
}

// Ten units of 100 bytes make index and offset add up to a plain byte count. From 399 a move of
// 5000 stops at the end, 1000, and from 799 a move of -5000 stops at 0.
TEST(AUPosition, MovesAlikeOverFixedAndVaryingSizesAndStopsAtBothEnds) {
    AudioAUList48K fixed(TrackType::MPA);
    MP2AUList44K varying;
    for (int n = 0; n < 10; ++n) {
        fixed.AddAU({100, n * fixed.GetFrameDuration()});
        varying.AddAU({100, n * MP2AUList44K::kFrameDuration});
    }
    for (const AUList* list : std::initializer_list<const AUList*>{&fixed, &varying}) {
        AUPosition position(list->Begin());
        std::vector<std::uint32_t> visited;
        for (const int move : {100, 350, -51, 5000, -1, -200, -5000}) {
            move > 0 ? position.Advance(move) : position.Retreat(-move);
            visited.push_back(100 * position.GetAU().GetIndex() + position.GetOffset());
        }
        EXPECT_THAT(visited, ElementsAre(100, 450, 399, 1000, 999, 799, 0));
    }
}

// Each pair is a start and a duration over VOBUs of length 10. The highlight from 15 to 35 is new
// in the VOBU at 10, which it enters halfway, and repeats in those at 20 and 30. Two highlights
// that share a VOBU are refused, and so is one that starts before 0.
TEST(Highlights, AreNewWhereTheyStartAndRepeatedUntilTheyEnd) {
    using enum HLIKind;
    test::SyntheticVolume volume;
    const CVNode& vob = volume.AddVOB({.gops = 1});
    const auto merge = [&](const std::vector<HLIRecord>& highlights) {
        std::vector<PCIAURecord> vobus = {{0, 10}, {10, 10}, {20, 10}, {30, 10}, {40, 10}};
        MergeHighlights(vobus, highlights, vob);
        std::vector<HLIKind> kinds;
        for (const PCIAURecord& vobu : vobus) kinds.push_back(vobu.highlight.kind);
        return kinds;
    };
    EXPECT_THAT(merge({{15, 20}}), ElementsAre(None, New, Repeat, Repeat, None));
    EXPECT_THAT(merge({{0, 20}, {20, 10}}), ElementsAre(New, Repeat, New, None, None));
    EXPECT_THROW(merge({{0, 15}, {15, 10}}), pgc_error);
    EXPECT_THROW(merge({{-5, 10}}), pgc_error);
}

TEST(SnapToFrames, KeepsBackToBackStretchesApart) {
    const FrameSpan first = SnapToFrames(kField, 3 * kField, 0, 2 * kField);
    EXPECT_EQ(first.start + first.duration, SnapToFrames(4 * kField, kField, 0, 2 * kField).start);
    // Even a single tick is widened to one whole frame.
    EXPECT_EQ(SnapToFrames(0, 1, 0, 2 * kField).duration, 2 * kField);
}

// Filling up to 75 in steps of 10 gives the points 0, 25, 35, 45, 55, 65 and 75. Times past the
// last point are extrapolated, so index 9 is 75 + 30, whereas a lookup rounds down to a point and
// stops at the last one.
TEST(TimeGrid, NumbersItsPointsAcrossRuns) {
    TimeGrid grid(10);
    EXPECT_EQ(grid.AddGridPoint(0), 0u);
    EXPECT_EQ(grid.AddGridPoint(25), 1u);
    EXPECT_EQ(grid.AddGridPointFill(75), 6u);
    EXPECT_EQ(grid.TimeAt(3), 45);
    EXPECT_EQ(grid.TimeAt(9), 105);
    EXPECT_EQ(grid.IndexAt(49), 3u);
    EXPECT_EQ(grid.IndexAt(500), 6u);
    EXPECT_QK_X(grid.AddGridPoint(50), msg::kPointOffGrid);
}

// The low byte joins the frame number in BCD with the frame rate in its top two bits: 0x40 for
// PAL, and 0xC0 for NTSC, which with frame 29 makes 0xE9.
TEST(TimeCode, CountsFrameLabelsInBCD) {
    EXPECT_EQ(TicksToBCDTime(3661 * kTicksPerSecond, VideoType::PAL), 0x01010140u);
    EXPECT_EQ(TicksToBCDTime(HMSFToTicks({1, 22, 33, 29}, VideoType::NTSC), VideoType::NTSC), 0x012233E9u);
    EXPECT_QK_X(TicksToHMSF(0, VideoType::None), msg::kUnknownVideoType);
}

}  // namespace
