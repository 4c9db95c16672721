/*
 * Checks the entry points of a program chain, which divide it into programs, chapters and cells.
 * Inserting by time keeps them sorted, and names, program ranges and chapter numbers are derived
 * from that order and from the flags of the entries. The later tests ask whether playback can run
 * on without a break from one entry point into the next.
 */
#include "model/project/pgc/pgc_fixture.h"

namespace {

using testing::ElementsAre;
using enum EPType;

class EntryPointTest : public PGCFixture {
protected:
    // Times may come in any order, as the array sorts them in; AddOfType appends and leaves the
    // order as given.
    void AddAt(const std::vector<double>& times) {
        for (const double time : times) entries_.InsertAtTime(time);
    }
    void AddOfType(const std::vector<EPType>& types) {
        for (const EPType type : types) entries_.Append().SetEntryPointType(type);
    }

    const EntryPointArray entries_ = pgc_.GetEntryPointArray();
};

TEST_F(EntryPointTest, FindsByTime) {
    EXPECT_EQ(IndexOf(entries_.GetNearest(1)), -1);
    AddAt({25, 10, 5, 20});
    // The sorted times are 5, 10, 20, 25. Both ends of a range belong to it, so 10 to 20 finds
    // indexes 1 and 2, while 11 to 19 finds nothing.
    EXPECT_EQ(IndexOf(entries_.GetFirstInRange(10, 20)), 1);
    EXPECT_EQ(IndexOf(entries_.GetLastInRange(10, 20)), 2);
    EXPECT_EQ(IndexOf(entries_.GetFirstInRange(11, 19)), -1);
    EXPECT_EQ(IndexOf(entries_.GetLastInRange(11, 19)), -1);
    // 7.5 is as far from 5 as from 10, and the earlier one wins.
    EXPECT_EQ(IndexOf(entries_.GetNearest(7.5)), 0);
    EXPECT_EQ(IndexOf(entries_.GetNearest(23)), 3);
    // An equal time goes behind the existing one at index 1.
    EXPECT_EQ(IndexOf(entries_.InsertAtTime(10)), 2);
}

TEST_F(EntryPointTest, ReInsertSaysWhetherTheEntryMoved) {
    AddAt({0, 10, 20});
    const EntryPointEditor entry = entries_[1];
    // The rows build on each other. 15 still fits between 0 and 20; 25 passes 20 and moves the
    // entry to the end, where 30 leaves it.
    const struct {
        double time;
        bool moves;
        std::uint32_t index;
    } cases[] = {{15, false, 1}, {25, true, 2}, {30, false, 2}, {-1, true, 0}};
    for (const auto [time, moves, index] : cases) {
        entry.SetPGCRelativeTime(time);
        EXPECT_EQ(entries_.ReInsert(entry), moves) << time;
        EXPECT_EQ(entry.Index(), index) << time;
    }
}

TEST_F(EntryPointTest, IsNamedAfterItsProgramOrCell) {
    AddOfType({ProgramEntry, None, ProgramEntry, JumpPoint, ProgramEntry});
    entries_.Back().SetUserName_W(u"Schluß");
    EXPECT_THAT(Each(entries_, &EntryPointEditor::GetBPType),
                ElementsAre("PGENTRY", "", "PGENTRY", "JUMPPT", "PGENTRY"));
    EXPECT_THAT(Each(entries_, &EntryPointEditor::GetDisplayName),
                ElementsAre("PG 1", "PG 2", "PG 2", "Cell 4", "Schluß (3)"));
}

// Programs and cells are counted from 1 and both ends are included. Program 2 starts at cell 3
// and, with no program after it, runs to the last cell.
TEST_F(EntryPointTest, AProgramRunsUpToTheNext) {
    AddOfType({ProgramEntry, JumpPoint, ProgramEntry, JumpPoint, JumpPoint});
    using Cells = EntryPointArray::CellRange;
    EXPECT_EQ(entries_.GetProgramCellRange(1), (Cells{1, 2}));
    EXPECT_EQ(entries_.GetProgramCellRange(2), (Cells{3, 5}));
    EXPECT_FALSE(entries_.GetProgramCellRange(0));
    EXPECT_FALSE(entries_.GetProgramCellRange(3));
}

TEST_F(EntryPointTest, ChaptersAndCellsAreNumbered) {
    for (const bool is_chapter : {true, false, true, false}) entries_.Append().SetIsPTT(is_chapter);
    EXPECT_EQ(pgc_.GetPTTCount(), 2u);
    // GetPTT counts from 0, unlike GetPTTNumber, which gives an entry without a chapter mark the
    // number of the chapter it lies in.
    EXPECT_EQ(IndexOf(pgc_.GetPTT(1)), 2);
    EXPECT_EQ(IndexOf(pgc_.GetPTT(2)), -1);
    EXPECT_THAT(Each(entries_, [&](const auto& entry) { return pgc_.GetPTTNumber(entry.Name()); }),
                ElementsAre(1, 1, 2, 2));
    EXPECT_EQ(pgc_.GetPTTNumber("missing"), 0u);

    EXPECT_EQ(pgc_.GetEntryPointByNumber(4).GetPGCEditor(), pgc_);
    EXPECT_FALSE(pgc_.GetEntryPointByNumber(0).IsValid());
    EXPECT_FALSE(pgc_.GetEntryPointByNumber(5).IsValid());
    EXPECT_FALSE(pgc_.FindEntryPoint("").IsValid());
}

TEST_F(EntryPointTest, AStillOrACellCommandBreaksTheJoinAfterIt) {
    EXPECT_FALSE(pgc_.EndsWithoutStillOrCommand());
    AddAt({0, 10, 20, 30, 40});
    for (const EntryPointEditor& entry : entries_) entry.SetUserSeamlessFlag(entry != entries_.Back());
    entries_[1].SetStillTime(5);
    entries_[2].GetCellCommandArray().Append();
    // The first entry has nothing before it to join. The third and fourth follow the still and the
    // command, and the last could join but lacks the user's flag.
    EXPECT_THAT(Each(entries_, [&](const auto& entry) { return pgc_.IsSeamlessEntryPoint(entry); }),
                ElementsAre(false, true, false, false, false));
    EXPECT_TRUE(pgc_.CanJoinSeamlessly(entries_.Back()));

    EXPECT_TRUE(pgc_.EndsWithoutStillOrCommand());
    entries_.Back().SetStillTime(EntryPointEditor::kInfiniteStill);
    EXPECT_FALSE(pgc_.EndsWithoutStillOrCommand());
}

// Looks at the join at time 10 and ignores the first video track. The other angles must agree on
// having material before and after it.
TEST_F(EntryPointTest, AnglesAfterTheFirstMustAgreeAtAJoin) {
    const struct {
        std::vector<std::vector<Span>> angles;
        bool disagree;
    } cases[] = {
        {{{{0, 10}}, {{0, 20}}}, false},
        {{{}, {{0, 10}, {10.0002, 20}}, {{0, 20}}}, false},
        {{{}, {{0, 10}, {10.0004, 20}}, {{0, 20}}}, true},
        {{{}, {{0, 10}}, {{10, 20}}}, true},
        {{{}, {{10, 20}}, {{0, 20}}}, true},
        {{{}, {{0, 10}}, {{10, 10}}}, false},
        {{{}, {{0, 5}}, {{0, 20}}}, false},
    };
    for (const auto& [angles, disagree] : cases) {
        const PGCEditor pgc = root_.GetPGCArray().Append();
        for (const std::vector<Span>& spans : angles) AddTrack(pgc, ETrackType::Video, spans);
        // If audio counted as an angle, its start at 10 would disagree with the first case.
        AddTrack(pgc, ETrackType::Audio, {{10, 20}});
        pgc.InsertEntryPointByTime(0);
        EXPECT_EQ(pgc.CanJoinSeamlessly(pgc.InsertEntryPointByTime(10)), !disagree) << "case " << pgc.Index();
    }
}

}  // namespace
