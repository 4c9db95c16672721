/*
 * Builds small volume plans by hand, from title sets down through blocks, VOBs and cells to VOBUs,
 * and checks lookups, iteration order and time offsets on them. PGC time strings and the
 * comparison of elementary stream plans are tested on their own, without a plan.
 */
#include <sstream>

#include <gmock/gmock.h>

#include "build/plan/es_plan.h"
#include "build/plan/pgc_time.h"
#include "build/plan/vobu_iterator.h"
#include "build/plan/volume_plan.h"
#include "build/plan/volume_vnode_iterator.h"
#include "core/errors/mux_messages.h"
#include "core/tree/av_tree.h"
#include "support/errors.h"

namespace {

// Gives each VOB one cell with one VOBU, the least that can be looked up and walked. An empty list
// still appends a block, which then holds no VOB.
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
    // The references taken above must outlive this growth, so nodes may not move when their
    // siblings are added. The ids run on without gaps: n = 0 adds 2 and 3, n = 49 adds 100 and
    // 101, which leaves 102 as the first unknown one.
    for (std::uint32_t n = 0; n < 50; ++n) {
        plan.AppendVTS("more");
        AddBlock(vobs, {2 * n + 2, 2 * n + 3});
    }
    first.SetCSSEnabled(true);
    EXPECT_TRUE(vobu.IsCSSEnabled());

    EXPECT_EQ(vobs.FindCell(101, 1).GetParent().GetVOBID(), 101u);
    EXPECT_THROW(vobs.FindCell(102, 1), QK_X);
    EXPECT_THROW(vobs.FindCell(1, 2), QK_X);
}

TEST(VolumePlan, IsWalkedDomainByDomainPastEmptyPlaces) {
    AVTree project;
    CVolumePlan plan(&project);
    const auto walk = [&] {
        std::vector<std::uint32_t> ids;
        for (VolumeVNodeIterator it(plan); !it.IsDone(); ++it) ids.push_back(it.IsValid()->GetVOBID());
        return ids;
    };
    EXPECT_THAT(walk(), testing::IsEmpty());

    CVOBSNode& titles = plan.AppendVTS("a").GetTitle().GetVOBS();
    AddBlock(titles, {});
    AddBlock(titles, {1, 2});
    AddBlock(titles, {});
    AddBlock(titles, {3});
    AddBlock(plan.AppendVTS("b").GetMenu().GetVOBS(), {4});
    EXPECT_THAT(walk(), testing::ElementsAre(1, 2, 3, 4));

    // Added last but walked first: the order comes from the place in the plan, not from the time
    // of insertion.
    AddBlock(plan.GetVMGNode().GetMenu().GetVOBS(), {9});
    EXPECT_THAT(walk(), testing::ElementsAre(9, 1, 2, 3, 4));
}

TEST(VolumePlan, ANewTimeBaseMovesCellsAndVOBUs) {
    AVTree project;
    CVolumePlan plan(&project);
    CVOBSNode& vobs = plan.GetVMGNode().GetMenu().GetVOBS();
    AddBlock(vobs, {1});
    // Only the VOB is given the offset, yet its cell and VOBU both list 900,000 / 300 = 3000 as
    // their start. The cell's time within the PGC stays 0.
    vobs.ListVNodes().front()->SetTimeOffset(900'000);
    EXPECT_EQ(CellToPGCTime(vobs.FindCell(1, 1)).GetTime(), 0);

    std::ostringstream listing;
    listing << vobs;
    EXPECT_THAT(listing.str(), testing::HasSubstr("##CNODE\n          StartTime:    3000\n"));
    EXPECT_THAT(listing.str(), testing::HasSubstr("##VOBUNODE\n            StartTime:   3000\n"));
}

TEST(VOBUIterator, StepsAcrossCellsAndStopsAtTheEnd) {
    AVTree project;
    CVolumePlan plan(&project);
    CVNode& vob = plan.GetVMGNode().GetMenu().GetVOBS().AppendBlock(BlockType::Contiguous).AppendVNode();
    // A VOB without any VOBU is refused on construction.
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
    // Stepping on from the end stays there, so a single step back reaches the last VOBU however
    // often the iterator was advanced.
    EXPECT_TRUE((++vobu).AtEnd());
    EXPECT_TRUE((++vobu).AtEnd());
    EXPECT_EQ(&*--vobu, &second.GetVOBUs()[0]);
    EXPECT_EQ(&*vobu--, &second.GetVOBUs()[0]);
    EXPECT_EQ(&*vobu, &first.GetVOBUs()[1]);
    VOBUIterator past_last(vob, VOBUIterator::Start::PastLast);
    EXPECT_TRUE((past_last--).AtEnd());
    EXPECT_EQ(&*past_last, &second.GetVOBUs()[0]);
}

TEST(PGCTime, PrintsATimeCodeOnceItKnowsTheVideoType) {
    PGCTime time(3661 * kTicksPerSecond + 3 * 1'080'000, "pgc1", "Intro");
    EXPECT_EQ(time.GetTimeString(), "3661.1200s");
    time.SetVideoTypeFromPeriod(kPALFieldTicks);
    EXPECT_EQ(ToString(time), "01:01:01:03 in PGC \"Intro\"");
    // The tick count is divided by the new period and rounded down: 98,850,240,000 / 900,900 gives
    // 109,723 frames. Counted at 30 to the second, that is 3657 seconds and 13 frames, hence the
    // earlier clock time.
    time.SetVideoTypeFromPeriod(900'900);
    EXPECT_EQ(time.GetTimeString(), "01:00:57:13");
}

TEST(ESPlan, ComparesMediaAndPlacesButNotCountsOrReferences) {
    CESPlan a(false, false);
    CESPlan b(false, false);
    a.AddTrack().segments = {{.SFRef = "clip", .duration = 10, .totalBytes = 1, .pgcRef = "one"}};
    b.AddTrack().segments = {{.SFRef = "clip", .duration = 10, .totalBytes = 2, .pgcRef = "two"}};
    EXPECT_EQ(a, b);
    b.GetTrack(0).segments[0].VOBOffset = 1;
    EXPECT_NE(a, b);
    EXPECT_THROW(a.GetTrack(1), QK_X);
}

}  // namespace
