/*
 * Tests the tree of a volume plan and the objects that walk or measure it. The trees are built by
 * hand from blocks, VOBs, cells and VOBUs, with no media behind them, and then read through
 * iterators, lookups by ID, PGC times and text listings. Many tests hold a reference to a node
 * while the tree goes on growing, so they also depend on nodes staying where they are.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "core/errors/mux_messages.h"
#include "core/errors/plan_messages.h"
#include "core/tree/av_tree.h"
#include "dvd/plan/es_plan.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vobu_iterator.h"
#include "dvd/plan/volume_plan.h"
#include "dvd/plan/volume_vnode_iterator.h"
#include "support/errors.h"

namespace {

// Each ID becomes a VOB with one cell and one VOBU. An empty list leaves a block without VOBs,
// which the walking test needs.
void AddBlock(CVOBSNode& vobs, std::initializer_list<std::uint32_t> vob_ids) {
    CBlockNode& block = vobs.AppendBlock(BlockType::Angle);
    for (const std::uint32_t id : vob_ids) {
        CVNode& vob = block.AppendVNode();
        vob.SetVOBID(id);
        vob.AppendCell().AppendVOBU();
    }
}

TEST(VolumePlan, AVOBUStillFindsItsDomainAfterThePlanHasGrown) {
    AVTree project;
    CVolumePlan plan(&project);
    CVTSNode& first = plan.AppendVTS("first");
    CVOBSNode& vobs = first.GetTitle().GetVOBS();
    AddBlock(vobs, {1});
    const CVobuNode& vobu = vobs.FindCell(1, 1).GetVOBUs().front();
    // Adds 50 title sets and, in the first one, VOBs 2 to 101, two for each block, while `vobu` is
    // still held.
    for (std::uint32_t n = 0; n < 50; ++n) {
        plan.AppendVTS("more");
        AddBlock(vobs, {2 * n + 2, 2 * n + 3});
    }
    // Set on the title set after the growth and read through the old VOBU, so the way up from VOBU
    // to title set must still be intact.
    first.SetCSSEnabled(true);
    EXPECT_TRUE(vobu.IsCSSEnabled());

    EXPECT_EQ(vobs.FindCell(101, 1).GetParent().GetVOBID(), 101u);
    // 101 is the highest VOB ID, and VOB 1 has a single cell; a failed lookup throws.
    EXPECT_THROW(vobs.FindCell(102, 1), QK_X);
    EXPECT_THROW(vobs.FindCell(1, 2), QK_X);
}

TEST(VolumePlan, IsWalkedDomainByDomainPastEmptyPlaces) {
    AVTree project;
    CVolumePlan plan(&project);
    // Builds a new iterator at each call, so each walk sees the plan as it is by then.
    const auto walk = [&] {
        std::vector<std::uint32_t> ids;
        for (VolumeVNodeIterator it(plan); !it.IsDone(); ++it) ids.push_back(it.IsValid()->GetVOBID());
        return ids;
    };
    EXPECT_THAT(walk(), testing::IsEmpty());

    CVOBSNode& titles = plan.AppendVTS("a").GetTitle().GetVOBS();
    // Empty blocks stand before and between the filled ones, and "a" has no menu VOBs; the walk
    // must pass all of these without stopping.
    AddBlock(titles, {});
    AddBlock(titles, {1, 2});
    AddBlock(titles, {});
    AddBlock(titles, {3});
    AddBlock(plan.AppendVTS("b").GetMenu().GetVOBS(), {4});
    EXPECT_THAT(walk(), testing::ElementsAre(1, 2, 3, 4));

    // The manager's menu is filled last but is walked before the title sets.
    AddBlock(plan.GetVMGNode().GetMenu().GetVOBS(), {9});
    EXPECT_THAT(walk(), testing::ElementsAre(9, 1, 2, 3, 4));
}

TEST(VolumePlan, ANewTimeBaseMovesCellsAndVOBUs) {
    AVTree project;
    CVolumePlan plan(&project);
    CVOBSNode& vobs = plan.GetVMGNode().GetMenu().GetVOBS();
    AddBlock(vobs, {1});
    vobs.ListVNodes().front()->SetTimeOffset(900'000);
    // The offset moves the time stamps but not the cell's place in the PGC, which stays 0.
    EXPECT_EQ(CellToPGCTime(vobs.FindCell(1, 1)).GetTime(), 0);

    std::ostringstream listing;
    listing << vobs;
    // The listing shows 90 kHz units: 900,000 ticks of 27 MHz divided by 300 are 3,000.
    EXPECT_THAT(listing.str(), testing::HasSubstr("##CNODE\n          StartTime:    3000\n"));
    EXPECT_THAT(listing.str(), testing::HasSubstr("##VOBUNODE\n            StartTime:   3000\n"));
}

TEST(VOBUIterator, StepsAcrossCellsAndStopsAtTheEnd) {
    AVTree project;
    CVolumePlan plan(&project);
    CVNode& vob = plan.GetVMGNode().GetMenu().GetVOBS().AppendBlock(BlockType::Contiguous).AppendVNode();
    // A VOB without VOBUs is refused by the iterator's constructor.
    EXPECT_QK_X(VOBUIterator{vob}, msg::kUnplannedVOB);
    CCellNode& first = vob.AppendCell();
    first.AppendVOBU();
    first.AppendVOBU();
    CCellNode& second = vob.AppendCell();
    second.AppendVOBU();

    VOBUIterator vobu(vob);
    EXPECT_TRUE(vobu.AtBegin());
    EXPECT_EQ(&*vobu++, &first.GetVOBUs()[0]);
    EXPECT_EQ(&*++vobu, &second.GetVOBUs()[0]);
    EXPECT_TRUE(vobu.AtLast());
    EXPECT_TRUE((++vobu).AtEnd());
    // Stepping on from the end stays at the end, so the single step back below reaches the last
    // VOBU in spite of the two steps forward.
    EXPECT_TRUE((++vobu).AtEnd());
    EXPECT_EQ(&*--vobu, &second.GetVOBUs()[0]);
    EXPECT_EQ(&*vobu--, &second.GetVOBUs()[0]);
    EXPECT_EQ(&*vobu, &first.GetVOBUs()[1]);
    // Starts behind the last VOBU, for walking backwards: the first decrement leads to the last
    // VOBU.
    VOBUIterator past_last(vob, VOBUIterator::Start::PastLast);
    EXPECT_TRUE((past_last--).AtEnd());
    EXPECT_EQ(&*past_last, &second.GetVOBUs()[0]);
}

TEST(NavTree, CountsEachAngleGroupOnceAndFindsEveryAngleAtItsStart) {
    AVTree project;
    CVolumePlan plan(&project);
    CVideoNode& titles = plan.AppendVTS("a").GetTitle();
    NavNode& nav = titles.GetNavNode();
    EXPECT_EQ(nav.GetPGCNodeCount(), 0u);
    // An empty tree can be counted, but asking for its PGCs throws.
    EXPECT_QK_X(nav.GetPGCNodes(), msg::kNoLanguageUnits);

    // Two angles of 100 ticks and a cell of 50 make the first program, a cell of 70 the second.
    CVOBSNode& vobs = titles.GetVOBS();
    AddBlock(vobs, {1, 2});
    AddBlock(vobs, {3});
    AddBlock(vobs, {4});
    const std::pair<Ticks, std::uint8_t> kCells[] = {{100, 2}, {100, 2}, {50, 1}, {70, 1}};
    for (std::size_t i = 0; i < std::size(kCells); ++i) {
        CCellNode& cell = vobs.ListVNodes()[i]->GetCells().front();
        // The group size tells how many cells in a row are alternatives of each other: 2 for the
        // angles, 1 for a cell that stands alone.
        cell.SetPlayTime(kCells[i].first);
        cell.SetGroupSize(kCells[i].second);
    }
    PGCNode& pgc = nav.AppendTitlePGCNode();
    pgc.SetRef("pgc");
    for (const std::vector<std::uint16_t>& program : {std::vector<std::uint16_t>{1, 2, 3}, {4}}) {
        PGNode& node = pgc.AppendPGNode();
        for (const std::uint16_t vob : program) node.AppendCellRef().SetVOBAndCell(vob, 1);
    }
    // The two angles count once: 100 + 50 = 150, and with the second program's 70 the PGC lasts
    // 220.
    EXPECT_EQ(pgc.GetPGNodes()[0].GetPlayTime(), 150);
    EXPECT_EQ(pgc.GetPlayTime(), 220);

    // Both angles start at 0. VOB 3 follows after 100, not 200, and VOB 4 at 150.
    const std::pair<std::uint16_t, Ticks> kOffsets[] = {{1, 0}, {2, 0}, {3, 100}, {4, 150}};
    for (const auto& [vob, offset] : kOffsets) {
        const auto place = nav.FindPGCNodeOfCell(vobs.FindCell(vob, 1));
        ASSERT_TRUE(place) << vob;
        EXPECT_EQ(place->pgc, &pgc);
        EXPECT_EQ(place->offset, offset) << vob;
    }

    EXPECT_EQ(nav.FindPGCNode("pgc"), &pgc);
    EXPECT_EQ(nav.FindPGCNode("other"), nullptr);
    // With the second argument true, a missing PGC throws where it otherwise gives null.
    EXPECT_THROW(nav.FindPGCNode("other", true), QK_X);

    // A program that holds only one of the two angles.
    pgc.AppendPGNode().AppendCellRef().SetVOBAndCell(2, 1);
    // The cell of VOB 2 claims a group of two, but the program ends after it.
    EXPECT_QK_X(pgc.GetPlayTime(), msg::kBrokenAngleGroup);
}

TEST(PGCTime, PrintsATimeCodeOnceItKnowsTheVideoType) {
    // Three PAL frames of 1,080,000 ticks are 0.12 seconds, hence the fraction below.
    PGCTime time(3661 * kTicksPerSecond + 3 * 1'080'000, "pgc1", "Intro");
    EXPECT_EQ(time.GetTimeString(), "3661.1200s");
    time.SetVideoTypeFromPeriod(kPALFieldTicks);
    EXPECT_EQ(ToString(time), "01:01:01:03 in PGC \"Intro\"");
    time.SetVideoTypeFromPeriod(900'900);
    // At 900,900 ticks a frame the time holds 109,723 whole frames. Counted as 30 to the second
    // these are 3,657 seconds and 13 frames, so the time code falls behind the real 3,661 seconds.
    EXPECT_EQ(time.GetTimeString(), "01:00:57:13");
}

TEST(ESPlan, ComparesMediaAndPlacesButNotCountsOrReferences) {
    CESPlan a(false, false);
    CESPlan b(false, false);
    // Byte counts and PGC references differ, and the plans still compare equal; the offset in the
    // VOB, changed below, makes them differ.
    a.AddTrack().segments = {{.SFRef = "clip", .duration = 10, .totalBytes = 1, .pgcRef = "one"}};
    b.AddTrack().segments = {{.SFRef = "clip", .duration = 10, .totalBytes = 2, .pgcRef = "two"}};
    EXPECT_EQ(a, b);
    b.GetTrack(0).segments[0].VOBOffset = 1;
    EXPECT_NE(a, b);
    EXPECT_THROW(a.GetTrack(1), QK_X);
}

}  // namespace
