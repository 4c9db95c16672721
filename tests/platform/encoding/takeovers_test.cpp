#include "platform/encoding/takeovers.h"

#include <gmock/gmock.h>

namespace {

using platform::encoding::Takeovers;

/// Each group that the buffer refuses calls for a codec one step coarser, up to the coarsest, from the first
/// step that codes more coarsely than the codec first opened.
TEST(Takeovers, EachRefusedGroupCallsForACoarserCodec) {
    for (const int first_coarser : {1, 2}) {
        SCOPED_TRACE(first_coarser);
        Takeovers takeovers(first_coarser);
        EXPECT_FALSE(takeovers.Due());
        for (int coarseness = first_coarser; coarseness <= Takeovers::kCoarsest; ++coarseness) {
            takeovers.Refused();
            ASSERT_TRUE(takeovers.Due());
            EXPECT_EQ(takeovers.Next(), coarseness);
            takeovers.TakenOver();
            EXPECT_FALSE(takeovers.Due());
            EXPECT_EQ(takeovers.Coarseness(), coarseness);
        }
        // Taken back by the first codec and refused, the stream goes to a coarser one again.
        takeovers.Took(true, true);
        takeovers.TakenOver();
        takeovers.Took(false, true);
        takeovers.Refused();
        EXPECT_EQ(takeovers.Next(), first_coarser);
    }
}

/// The first codec takes the stream back after a roomy group that another follows; refused at once, it
/// gives the stream back to the codec that it took it from, which then waits twice as many roomy groups.
TEST(Takeovers, TheFirstCodecTakesTheStreamBackAfterRoomyGroups) {
    Takeovers takeovers;
    takeovers.Took(true, true);  // the first codec never gives way to itself
    EXPECT_FALSE(takeovers.Due());
    takeovers.Refused();
    takeovers.TakenOver();
    takeovers.Refused();
    takeovers.TakenOver();
    ASSERT_EQ(takeovers.Coarseness(), 2);

    takeovers.Took(false, true);
    takeovers.Took(true, false);  // the stream's last group
    EXPECT_FALSE(takeovers.Due());
    takeovers.Took(true, true);
    ASSERT_TRUE(takeovers.Due());
    EXPECT_EQ(takeovers.Next(), 0);
    takeovers.TakenOver();

    takeovers.Refused();
    ASSERT_TRUE(takeovers.Due());
    EXPECT_EQ(takeovers.Next(), 2);
    takeovers.TakenOver();
    takeovers.Took(true, true);
    EXPECT_FALSE(takeovers.Due());
    takeovers.Took(false, true);
    takeovers.Took(true, true);
    EXPECT_FALSE(takeovers.Due());
    takeovers.Took(true, true);
    ASSERT_TRUE(takeovers.Due());
    EXPECT_EQ(takeovers.Next(), 0);
    takeovers.TakenOver();

    // Taken back for good once the buffer takes the first codec's group.
    takeovers.Took(false, true);
    takeovers.Refused();
    EXPECT_EQ(takeovers.Next(), 1);
}

}  // namespace
