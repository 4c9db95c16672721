/*
 * Checks how the cells of a VOB are cut into VOBUs and how the search targets between VOBUs are
 * filled in. The partitioner is driven on its own with GOP lengths in milliseconds. The planner
 * tests build cells and coded pictures on a synthetic volume, run the planner and read the result
 * back, mostly as text. The search tests leave the planner out and append VOBUs by hand, so that
 * the targets can be worked out from the lengths.
 */
#include "dvd/plan/vobu/vobu_planner.h"

#include <gmock/gmock.h>

#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/pci_au_list.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/mux/synthetic_volume.h"
#include "dvd/plan/vobu/search_indexes.h"
#include "dvd/plan/vobu/vobu_partitioner.h"
#include "dvd/plan/vobu_iterator.h"
#include "support/errors.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using Preference = VobuPartitioner::Preference;
using Milliseconds = std::vector<int>;

constexpr Ticks kMillisecond = kTicksPerSecond / 1000;
constexpr Ticks kFrame = test::SyntheticVolume::kFrame;

// A negative length is a stretch without video.
Milliseconds Group(const Milliseconds& gops, Preference preference = Preference::LargeVOBUs,
                   bool long_vobus = false) {
    VobuPartitioner partitioner(long_vobus);
    partitioner.Reset(true, preference);
    // The last GOP is recognised by its address, so the loop must take references, and equal
    // lengths earlier in the list are not mistaken for it. {40, -440, 500} gives GOPs at 0, 40 and
    // 480 ms, the middle one without video.
    for (Ticks time = 0; const int& gop : gops) {
        partitioner.AddGOP(time, std::abs(gop) * kMillisecond, gop > 0, &gop == &gops.back());
        time += std::abs(gop) * kMillisecond;
    }
    partitioner.Freeze();

    Milliseconds vobus;
    // After Freeze() the first GetVOBUCount() entries of the GOP list are the finished VOBUs, with
    // the lengths of merged GOPs added up. A count of zero gives an empty result.
    for (std::uint32_t n = 0; n < partitioner.GetVOBUCount(); ++n)
        vobus.push_back(static_cast<int>(partitioner.GetGOPList()[n].duration / kMillisecond));
    return vobus;
}

TEST(VobuPartitioner, GroupsWithinTheLimits) {
    // An empty right side means that no division was found: 200 ms is too short, and in {300, 800,
    // 500} the first GOP is too short alone but makes 1100 ms with the second. Here only the last
    // VOBU passes 1000 ms. The 53 GOPs of 40 ms are split 25, 18 and 10, as two full VOBUs would
    // leave just 3.
    const std::pair<Milliseconds, Milliseconds> cases[] = {
        {{500, 500, 500, 500, 500}, {1000, 1000, 500}},
        {{300, 300, 300}, {900}},
        {{500, 500, 200}, {500, 700}},  // A full first VOBU would leave too little.
        {{900, 250}, {1150}},
        {{500, 1100}, {500, 1100}},
        {{40, -440, 500}, {480, 500}},
        {{200}, {}},
        {{300, 800, 500}, {}},
        {Milliseconds(53, 40), {1000, 720, 400}},
    };
    for (const auto& [gops, vobus] : cases) EXPECT_EQ(Group(gops), vobus);
    EXPECT_THAT(Group({500, 500, 500}, Preference::SmallVOBUs), ElementsAre(500, 500, 500));
    EXPECT_THAT(Group({4800, 500}, Preference::LargeVOBUs, true), ElementsAre(4800, 500));
}

TEST(VobuPartitioner, RefusesWhatNoVOBUCanTake) {
    const test::CapturedDiagnostics quiet;
    // 1100 ms may end a cell but not stand before another GOP, and 1250 ms is too long even at the
    // end.
    const std::pair<Milliseconds, const char*> cases[] = {
        {{1100, 500}, "Too many pictures"}, {{1250}, "Too many pictures"}, {{40, -200, 500}, "vobulate"}};
    for (const auto& c : cases)
        EXPECT_THAT([&] { Group(c.first); }, ThrowsMessage<QK_X>(HasSubstr(c.second)));
}

class VOBUPlanning : public testing::Test {
protected:
    // In frames. Every GOP is open: it has two B pictures that come before its I picture.
    void Plan(const std::vector<int>& cells, const std::vector<std::pair<int, int>>& gop_starts_and_lengths) {
        // Each cell starts where the play time so far ends, so the cells follow one another
        // without gaps.
        for (const int frames : cells) {
            CCellNode& cell = vob_.AppendCell();
            cell.SetStartTime(vob_.GetPlayTime());
            cell.SetPlayTime(frames * kFrame);
            vob_.SetPlayTime(cell.GetStopTime());
        }
        auto& video = vob_.GetAULists().Add(std::make_unique<VideoAUList>(kPALFieldTicks), 0);
        for (const auto& [start, length] : gop_starts_and_lengths) {
            for (int n = 0; n < length; ++n) {
                // Pictures are added in decoding order, I B B P P, and shown as B B I P P: n = 0,
                // 1, 2 map to places 2, 0, 1, and later ones keep their place. A GOP needs at
                // least three pictures to be shown without a hole.
                const PictureType type = n == 0 ? PictureType::I : n < 3 ? PictureType::B : PictureType::P;
                const int shown = n < 3 ? (n + 2) % 3 : n;
                video.AddAU(
                    {1000, (start + shown) * kFrame, kFrame, {{type, PictureStructure::Frame}, n == 0}});
            }
        }
        video.ComputeDTS(vob_.GetPlayTime());
        // The constructor does the whole planning, so its refusals are thrown out of Plan().
        VobuPlanner(volume_.VOBS());
    }

    // As "start+frames/frames of video", with "!" for a sequence end.
    std::string Layout() {
        std::string text;
        for (const CVobuNode& vobu : VOBUIterator(vob_)) {
            text += std::to_string(vobu.GetStartTime() / kFrame) + '+' +
                    std::to_string(vobu.GetPlayTime() / kFrame) + '/' +
                    std::to_string(vobu.GetVidPlayTime() / kFrame) + (vobu.GetSeqEnd() ? "! " : " ");
        }
        return text;
    }

    test::CapturedDiagnostics quiet_;
    test::SyntheticVolume volume_;
    // Refers into volume_, which therefore has to be declared first.
    CVNode& vob_ = volume_.VOBS().AppendBlock(BlockType::Contiguous).AppendVNode();
};

TEST_F(VOBUPlanning, FillsPausesUpToTheNextPictureShown) {
    // The pause from frame 12 to 50 is shared out as 11 frames added to the first VOBU, then 11
    // and 16 without video. A sequence end is expected where video stops before a pause, but not
    // at frame 74, where the next cell goes on with video.
    Plan({74, 74}, {{0, 12}, {50, 12}, {62, 12}, {74, 12}, {86, 12}});
    EXPECT_EQ(Layout(), "0+23/12! 23+11/0 34+16/0 50+24/24 74+24/24! 98+22/0 120+11/0 131+17/0 ");
}

TEST_F(VOBUPlanning, ACellMustStartWithVideo) {
    EXPECT_THAT(
        [&] {
            // The second cell starts at frame 25, one second in, where no picture is shown: the
            // video covers frames 0 to 11 and 50 to 61.
            Plan({25, 50}, {{0, 12}, {50, 12}});
        },
        ThrowsMessage<QK_X>(HasSubstr("Video is required a the cell start 00:00:01:00")));
}

TEST_F(VOBUPlanning, ACellMustLastLongEnoughForAVOBU) {
    EXPECT_THAT(
        [&] {
            // Six frames are 240 ms, too short for even one VOBU.
            Plan({6}, {{0, 6}});
        },
        ThrowsMessage<QK_X>(HasSubstr("could not be broken into VOBUs")));
}

TEST_F(VOBUPlanning, HighlightsOverBottomFirstVideoCanMeetAtACellBoundary) {
    Plan({12, 12}, {{0, 12}, {12, 12}});
    // The second highlight starts on the very frame where the first ends. With an offset of minus
    // three fields, both must still count as new.
    const PCIAUList& nav = BuildHLIList(vob_, kPALFieldTicks, -3 * kPALFieldTicks,
                                        {{0, 12 * kFrame}, {12 * kFrame, 12 * kFrame}});
    EXPECT_EQ(nav.At(0).GetHLIKind(), HLIKind::New);
    EXPECT_EQ(nav.At(1).GetHLIKind(), HLIKind::New);
}

TEST_F(VOBUPlanning, SearchTargetsStayInTheCell) {
    CCellNode& cell = vob_.AppendCell();
    for (int n = 0; n < 300; ++n) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(n * kTicksPerSecond * 6 / 10);
        vobu.SetPlayTime(kTicksPerSecond * 6 / 10);
        // Only VOBUs 0, 100 and 200 have video, which sets the targets that need video apart from
        // those found by time alone.
        vobu.SetVidPlayTime(n % 100 == 0 ? vobu.GetPlayTime() : 0);
    }
    ComputeVOBUSearchIndexes(volume_.VOBS());

    const auto targets = [&](std::size_t vobu) {
        std::vector<int> indexes;
        for (const int slot : {0, 1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 36, 37, 38, 39, 40, 41})
            indexes.push_back(cell.GetVOBUs()[vobu].GetSRIIndex(slot));
        return indexes;
    };
    // Slots for a time lead to the VOBU playing at that moment: 120 s ahead is 120 / 0.6 = 200, 10
    // s is 16.7 and so 16, and half a second is still VOBU 0 itself. Nothing lies before the first
    // VOBU, hence -1.
    EXPECT_THAT(targets(0),
                ElementsAre(100, 200, 100, 50, 16, 12, 1, 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    // VOBU 200 is the last with video, so the first slot is empty; 60 s ahead would be VOBU 300,
    // just past the end of the cell. Backwards, half a second before 120 s is 119.5 / 0.6 = 199.2,
    // which gives 199.
    EXPECT_THAT(targets(200), ElementsAre(-1, -1, -1, 250, 216, 212, 201, 200, 201, 199, 199, 198, 187, 183,
                                          150, 100, 0, 100));
    EXPECT_EQ(cell.GetVOBUs().back().GetSRIIndex(SearchSlot::kNext), CVobuNode::kNoSRITarget);
}

// Four and a half hours of NTSC video in one cell.
TEST_F(VOBUPlanning, SearchTargetsReachPastAShortCount) {
    constexpr int kVOBUs = 33'000;
    CCellNode& cell = vob_.AppendCell();
    for (int n = 0; n < kVOBUs; ++n) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(n * kTicksPerSecond / 2);
        vobu.SetPlayTime(kTicksPerSecond / 2);
        vobu.SetVidPlayTime(vobu.GetPlayTime());
    }
    ComputeVOBUSearchIndexes(volume_.VOBS());

    // 32,767 is the largest signed 16-bit number, so the targets after this VOBU show whether an
    // index is cut to that size.
    const CVobuNode& middle = cell.GetVOBUs()[32'767];
    EXPECT_EQ(middle.GetSRIIndex(SearchSlot::kNext), 32'768);
    EXPECT_EQ(middle.GetSRIIndex(SearchSlot::kNextWithVideo), 32'768);
    EXPECT_EQ(middle.GetSRIIndex(SearchSlot::kNext - 15), 32'767 + 15);
    EXPECT_EQ(cell.GetVOBUs()[32'800].GetSRIIndex(SearchSlot::kPrevious + 19), 32'800 - 240);
}

}  // namespace
